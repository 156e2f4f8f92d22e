// The dialogs the group and picture operations show modally: the one-line prompt, the
// picture chooser and the move dialog. The program enters its forms here when it creates
// them (as it enters the main window's controls), so the core reaches them through these
// small interfaces and never includes the forms. The answers come back through the
// shared flags of DialogFlags.h, the prompt's text, the chooser's file list and the move
// dialog's list.
#pragma once

#include <string>

class TFileListBox;
class TListView;

// The one-line prompt: a caption, a message, a text and the "OK - All" and
// "Cancel - All" buttons, which the caller shows or hides.
class TInputPrompt {
public:
    virtual ~TInputPrompt() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetMessage(const std::string& message) = 0;
    // Puts text into the field with all of it selected, so typing replaces it.
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
    virtual void SetAllButtonsVisible(bool visible) = 0;
    // Shows the prompt and returns when it has closed.
    virtual void ShowModal() = 0;
};

// A dialog the core shows and waits for.
class TModalDialog {
public:
    virtual ~TModalDialog() = default;
    virtual void ShowModal() = 0;
};

struct TCatalogueDialogs {
    TInputPrompt* InputForm = nullptr;
    // The picture chooser; its answer is DialogCancelled, the chosen files are the
    // selected files of its list.
    TModalDialog* OpenPictureForm = nullptr;
    TFileListBox* OpenPictureFiles = nullptr;
    // The move dialog and its list of groups, which the core fills before showing it.
    TModalDialog* MovePictureForm = nullptr;
    TListView* MoveGroupsList = nullptr;
};

extern TCatalogueDialogs CatalogueDialogs;
