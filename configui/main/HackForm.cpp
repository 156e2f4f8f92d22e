// The invisible first form: activation of the program shows the main window.
#include "configui/main/HackForm.h"

#include "configui/main/MainForm.h"
#include "configui/main/ProgramState.h"

THackForm* HackForm = nullptr;

THackForm::THackForm() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    FormCreate();
}

void THackForm::FormCreate() {
    resize(0, 0);
    setWindowTitle(QString());
}

void THackForm::FormShow() {
    hide();
}

void THackForm::FormActivate() {
    if (!ClosingDown && MainForm) MainForm->show();
}
