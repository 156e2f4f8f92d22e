// Message boxes of the configuration program over the platform's modal boxes.
#include "catalogue/Messages.h"

#include "platform/tray/Tray.h"
#include "toolkit/app/Application.h"

void ShowMessage(const std::string& text) {
    MessageBox(0, text.c_str(), Application->Title.c_str(), MB_OK);
}

bool Confirm(const std::string& question) {
    return MessageBox(0, question.c_str(), kConfirmCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
