// The main window's commands that edit the catalogue and open the other windows: the
// group and picture tool buttons and menu items, the Delete key of both lists, renaming
// in place, selecting all or inverting the selection, the default viewer, help, tip,
// about, settings and favourites, and files and folders dropped from a file manager.
// Almost every command hands over at once to a catalogue operation or another window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <filesystem>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DialogFlags.h"
#include "catalogue/GroupOperations.h"
#include "catalogue/Messages.h"
#include "catalogue/PictureOperations.h"
#include "catalogue/RunProgram.h"
#include "configui/dialogs/AboutForm.h"
#include "configui/dialogs/TipForm.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/MainForm.h"
#include "configui/main/ProgramState.h"
#include "configui/pictures/OpenPictureForm.h"
#include "configui/properties/PropertiesForm.h"
#include "platform/qt/EventGuard.h"
#include "platform/shell/DroppedFiles.h"
#include "toolkit/app/Application.h"

using parlune::platform::guardedHandler;
using parlune::platform::kEventHandler;
using parlune::log::guarded;

namespace {

// The drag of a file manager: a list of file URIs.
constexpr char kUriListFormat[] = "text/uri-list";

// The shift state of a key press as the removal takes it.
std::uint8_t shiftByte(Qt::KeyboardModifiers modifiers) {
    // Each Qt modifier held sets its own bit, so Shift with Ctrl gives ssShift | ssCtrl; other
    // modifiers, such as Meta or the keypad flag, are dropped.
    std::uint8_t shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}

// Sets each item's selection to what state returns for it, with the whole loop inside one
// BeginUpdate/EndUpdate pair; state is a plain function pointer, so only lambdas that capture
// nothing can be passed.
void setEverySelected(TListView& list, bool (*state)(const TListItem&)) {
    list.Items().BeginUpdate();
    for (int i = 0; i < list.Items().Count(); ++i) {
        TListItem& item = *list.Items()[i];
        item.SetSelected(state(item));
    }
    list.Items().EndUpdate();
}

// Each item's new state is read from its own current one just before it changes, so one pass flips
// every item: with two of five selected, the other three end up selected.
void invertSelection(TListView& list) {
    setEverySelected(list, [](const TListItem& item) { return !item.Selected(); });
}

// Starts the caption editor on the list's (first) selected item.
void renameSelected(TListView& list) {
    // With nothing selected no editor starts and the command does nothing.
    if (TListItem* selected = list.Selected()) list.EditCaption(*selected);
}

// Showing the window again when it is already shown still brings it to the front and gives it
// focus; with no favourites window the command does nothing.
void showFavourites() {
    if (!FavouritesForm) return;
    FavouritesForm->show();
    FavouritesForm->raise();
    FavouritesForm->activateWindow();
}

void showProperties() {
    if (PropertiesForm) PropertiesForm->ShowModal();
}

}  // namespace

// Needs every listed action and button to exist already, as each pointer is dereferenced here.
// Several entries share one command: AddGroupMenuItem and ToolButton1 both run ToolButton1Click,
// and the pop-up and Edit menu's select items both run SelectAll1Click.
void TMainForm::connectCommands() {
    const std::pair<QAction*, void (TMainForm::*)()> menu[] = {
        {AddGroupMenuItem, &TMainForm::ToolButton1Click},
        {RemoveGroupMenuItem, &TMainForm::ToolButton2Click},
        {RenameGroupMenuItem, &TMainForm::ToolButton3Click},
        {AddPictureMenuItem, &TMainForm::AddPictureButtonClick},
        {RemovePictureMenuItem, &TMainForm::ToolButton6Click},
        {RenamePictureMenuItem, &TMainForm::ToolButton7Click},
        {MovePictureMenuItem, &TMainForm::MovePictureToolButtonClick},
        {SelectAll1, &TMainForm::SelectAll1Click},
        {InvertSelection1, &TMainForm::InvertSelection1Click},
        {ParluneSettings1, &TMainForm::ToolButton17Click},
        {Tipoftheday1, &TMainForm::Tipoftheday1Click},
        {ParluneHelp1, &TMainForm::ParluneHelp1Click},
        {AboutParlune1, &TMainForm::AboutParlune1Click},
        {ShowFavouritesMenu, &TMainForm::ShowFavouritesMenuClick},
        {OpenPictureinDefaultViewer1, &TMainForm::OpenPictureinDefaultViewer1Click},
        {Delete1, &TMainForm::Delete1Click},
        {Rename3, &TMainForm::Rename3Click},
        {MovePicturePopUpItem, &TMainForm::MovePictureToolButtonClick},
        {SelectAllPopUpItem, &TMainForm::SelectAll1Click},
        {InvertSelectionPopUpItem, &TMainForm::InvertSelection1Click},
        {ParluneProperties1, &TMainForm::ParluneProperties1Click},
        {AddGroup1, &TMainForm::AddGroup1Click},
        {Delete2, &TMainForm::Delete2Click},
        {Rename4, &TMainForm::Rename4Click},
    };
    // handler = handler copies the member pointer into each lambda, because a structured binding
    // cannot be captured by name before C++20, and every lambda must keep its own pointer after
    // the loop ends.
    for (const auto& [action, handler] : menu)
        connect(action, &QAction::triggered, this, guardedHandler([this, handler = handler] { (this->*handler)(); }));
    const std::pair<TToolButton*, void (TMainForm::*)()> buttons[] = {
        {ToolButton1, &TMainForm::ToolButton1Click},
        {ToolButton2, &TMainForm::ToolButton2Click},
        {ToolButton3, &TMainForm::ToolButton3Click},
        {AddPictureButton, &TMainForm::AddPictureButtonClick},
        {ToolButton6, &TMainForm::ToolButton6Click},
        {ToolButton7, &TMainForm::ToolButton7Click},
        {MovePictureToolButton, &TMainForm::MovePictureToolButtonClick},
        {ToolButton15, &TMainForm::ToolButton15Click},
        {ToolButton17, &TMainForm::ToolButton17Click},
    };
    for (const auto& [button, handler] : buttons)
        button->OnClick = guardedHandler([this, handler = handler] { (this->*handler)(); });

    // Captions are renamed in place, within the catalogue's limit.
    GroupsList->SetReadOnly(false);
    GroupsList->SetEditMaxLength(static_cast<int>(MaxGroupNameLength));
    PicturesList->SetReadOnly(false);
    PicturesList->SetEditMaxLength(static_cast<int>(MaxPictureDescLength));
    GroupsList->OnKeyDown = guardedHandler([this](int key, Qt::KeyboardModifiers shift) { GroupsListKeyDown(key, shift); });
    PicturesList->OnKeyDown = guardedHandler([this](int key, Qt::KeyboardModifiers shift) { PicturesListKeyDown(key, shift); });
    // These events hand over references that the handlers write back (allowEdit, the new caption),
    // so each call runs inside guarded with [&], which passes the same references on.
    GroupsList->OnEditing = [this](TListItem* item, bool& allowEdit) { guarded(kEventHandler, [&] { GroupsListEditing(item, allowEdit); }); };
    PicturesList->OnEditing = [this](TListItem* item, bool& allowEdit) { guarded(kEventHandler, [&] { PicturesListEditing(item, allowEdit); }); };
    GroupsList->OnEdited = [this](TListItem* item, std::string& s) { guarded(kEventHandler, [&] { GroupsListEdited(item, s); }); };
    PicturesList->OnEdited = [this](TListItem* item, std::string& s) { guarded(kEventHandler, [&] { PicturesListEdited(item, s); }); };
    // However an edit ends (Escape too), the Delete key works again.
    GroupsList->OnEditingEnded = [] { EditingCaption = false; };
    PicturesList->OnEditingEnded = [] { EditingCaption = false; };
    // A click on any column header of the pictures list inverts its selection, as
    // InvertSelection1Click does, but without moving focus.
    PicturesList->OnColumnClick = guardedHandler([this](int column) { PicturesListColumnClick(column); });
}

// --- groups ------------------------------------------------------------------------------------

void TMainForm::ToolButton1Click() { AddGroup(); }
void TMainForm::AddGroup1Click() { AddGroup(); }
void TMainForm::ToolButton2Click() { RemoveGroup(); }
void TMainForm::Delete2Click() { RemoveGroup(); }
void TMainForm::ToolButton3Click() { renameSelected(*GroupsList); }
void TMainForm::Rename4Click() { renameSelected(*GroupsList); }

// Delete is ignored while a caption is being edited, so the key acts in the editor rather than
// removing the group; modifiers are not looked at here.
void TMainForm::GroupsListKeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete && !EditingCaption) RemoveGroup();
}

// Every edit is allowed; the flag raised here is cleared again by GroupsListEdited or by
// OnEditingEnded.
void TMainForm::GroupsListEditing(TListItem*, bool& allowEdit) {
    EditingCaption = true;
    allowEdit = true;
}

void TMainForm::GroupsListEdited(TListItem* item, std::string& s) {
    // The group is the one whose caption was edited, whichever is selected.
    const std::int32_t group = item->Data() + 1;
    const TListItem* found = GroupsList->FindCaption(0, s, false, true, false);
    // A match on the edited item itself is no clash, so confirming the unchanged name passes; any
    // other item with that name hands s back holding the old caption.
    if (found && found != item) {
        ShowMessage(kGroupNameTakenMessage);
        s = item->Caption();
    } else if (s.empty()) {
        ShowMessage("You must enter a name.");
        s = item->Caption();
    } else {
        // Data holds the group's zero-based index, so Data 0 writes the name of group 1 at index
        // 1. The field is written before sorting, because AlphaSort moves the item; the caption is
        // then looked up again to reselect it, so a group renamed from Zoo to Art moves to the top
        // and stays selected.
        PutCatalogueField(cfName, 1, group, Variant(s));
        item->SetCaption(s);
        GroupsList->AlphaSort();
        SelectByCaption(*GroupsList, s, 1);
    }
    // Cleared on every path, both refusals included.
    EditingCaption = false;
}

// --- pictures ----------------------------------------------------------------------------------

void TMainForm::AddPictureButtonClick() {
    // Prompts are turned back on before each add from this command.
    SkipPrompts = false;
    // The pictures to add are read from the open-picture window's file list; without that window
    // nothing is added.
    if (OpenPictureForm) AddPictures(OpenPictureForm->FileListBox1);
}

// Passes no shift state, unlike the list's Delete key.
void TMainForm::ToolButton6Click() { RemovePictures(0); }
void TMainForm::Delete1Click() { RemovePictures(0); }
void TMainForm::ToolButton7Click() { renameSelected(*PicturesList); }
void TMainForm::Rename3Click() { renameSelected(*PicturesList); }

void TMainForm::MovePictureToolButtonClick() {
    // Moving needs a group to move to.
    if (CatalogueState.NumberOfGroups > 1) MovePictures();
}

// Here the modifiers are passed on, so Shift+Delete reaches RemovePictures with ssShift set.
void TMainForm::PicturesListKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Delete && !EditingCaption) RemovePictures(shiftByte(shift));
}

void TMainForm::PicturesListEditing(TListItem*, bool& allowEdit) {
    EditingCaption = true;
    allowEdit = true;
}

void TMainForm::PicturesListEdited(TListItem* item, std::string& s) {
    const TCatalogueState& state = CatalogueState;
    // The list's rows are not in catalogue order, so the row index is turned into a picture
    // number; a number below 1 writes nothing to the catalogue or the list.
    const std::int32_t picture = PictureNumberOfListItem(item->Index());
    const TListItem* found = PicturesList->FindCaption(0, s, false, true, false);
    if (found && found != item) {
        ShowMessage("A picture with that name already exists");
        s = item->Caption();
    } else if (s.empty()) {
        ShowMessage("You must enter a name.");
        s = item->Caption();
    } else if (picture >= 1) {
        // Pictures sit one past their numbers in the field index, index 1 being the group's own
        // record, so picture 3 is written at 4.
        PutCatalogueField(cfInfo, picture + 1, state.CurrentGroup, Variant(s));
        item->SetCaption(s);
        PicturesList->AlphaSort();
        SelectByCaption(*PicturesList, s, 1);
    }
    EditingCaption = false;
}

// Focus moves to the pictures list first, since the command always acts on it, whichever list had
// focus.
void TMainForm::SelectAll1Click() {
    PicturesList->setFocus();
    setEverySelected(*PicturesList, [](const TListItem&) { return true; });
}

void TMainForm::InvertSelection1Click() {
    PicturesList->setFocus();
    invertSelection(*PicturesList);
}

void TMainForm::PicturesListColumnClick(int) {
    invertSelection(*PicturesList);
}

void TMainForm::OpenPictureinDefaultViewer1Click() {
    const TCatalogueState& state = CatalogueState;
    // No current picture: nothing to open (a number out of the group would name the
    // group's own values).
    if (state.CurrentPicture < 1 || state.CurrentPicture > state.NumberOfPictures) return;
    // The picture's name field holds its path; an empty path opens nothing, and SW_SHOW asks for
    // the opened window to be shown.
    const std::string path = CatalogueText(cfName, state.CurrentPicture + 1, state.CurrentGroup);
    if (!path.empty()) RunProgram(path, "", "", SW_SHOW);
}

// --- the other windows -------------------------------------------------------------------------

void TMainForm::ToolButton15Click() { showFavourites(); }
void TMainForm::ShowFavouritesMenuClick() { showFavourites(); }
void TMainForm::ToolButton17Click() { showProperties(); }
void TMainForm::ParluneProperties1Click() { showProperties(); }

void TMainForm::Tipoftheday1Click() {
    if (TipForm) TipForm->ShowModal();
}

// Opens the contents of the help file that start-up set on Application.
void TMainForm::ParluneHelp1Click() {
    Application->HelpCommand(HELP_CONTENTS, 0);
}

void TMainForm::AboutParlune1Click() {
    if (AboutForm) AboutForm->ShowModal();
}

// --- dropped files and folders -----------------------------------------------------------------

void TMainForm::WMDropFiles(const std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    TCatalogueState& state = CatalogueState;
    bool fileTaken = false;
    for (const std::string& path : paths) {
        // The catalogue keeps paths shorter than this.
        if (path.size() >= MaxPicturePathLength) continue;
        // The error_code overload of status does not throw; on failure the status it returns is
        // neither a directory nor a regular file, so the path is skipped.
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            // A false return ends the whole drop, and the paths after this one are left untouched.
            if (!AddDroppedFolder(path)) break;
        } else if (fs::is_regular_file(status)) {
            // Loose files need a group to go into: with no groups they are skipped, while folders
            // are still offered.
            if (state.NumberOfGroups == 0) continue;
            // Set before the add, so a file that is then refused still causes the refresh below.
            fileTaken = true;
            if (!AddDroppedFile(path)) break;
        }
        // Anything else (gone since the drag began, a device) is no picture and no folder.
    }
    // The pictures list is refilled once after the loop rather than once per file; a drop of
    // folders alone does not refill it here.
    if (fileTaken) {
        FillPicturesList(state.CurrentGroup);
        SelectPicture(state.CurrentPicture);
    }
}

// Only drags that carry file URIs are accepted, both on entry and while moving, so other drags are
// refused.
void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kUriListFormat)) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(kUriListFormat)) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QByteArray list = event->mimeData()->data(kUriListFormat);
    // Captured by copy in the posted call below, because this local vector ends when the function
    // returns.
    const std::vector<std::string> paths =
        parlune::platform::droppedFilePaths(std::string_view(list.data(), static_cast<std::size_t>(list.size())));
    // Accepted before the work is posted, so the drop itself ends at once.
    event->acceptProposedAction();
    // Handled once the drag is over, as a posted message would be: the operations may ask
    // questions, and the file manager waits for the drop's end until then.
    QTimer::singleShot(0, this, guardedHandler([this, paths] { WMDropFiles(paths); }));
}
