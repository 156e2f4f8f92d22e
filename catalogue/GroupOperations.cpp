// Group operations over the catalogue sections. Group numbers are positions: removing a
// group moves every later section down by one, so the applied picture and the player's
// history are reset with it. The writes of each operation form one transaction, made
// after every question and before the lists are refilled.
#include "catalogue/GroupOperations.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBatch.h"
#include "catalogue/CatalogueDialogs.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DialogFlags.h"
#include "catalogue/Favourites.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Messages.h"
#include "catalogue/PictureOperations.h"
#include "catalogue/Preview.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/TextUtils.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

std::string groupLimitText() {
    return "There is a limit of " + IntToStr(MaxGroups) + " groups.";
}

// Appends group N+1 with its name cut to the limit, enabled and empty, makes it current
// and writes the new count: one transaction.
std::string appendGroup(const std::string& name) {
    TCatalogueState& state = CatalogueState;
    CatalogueBatch batch;
    const std::int32_t group = state.NumberOfGroups + 1;
    state.NumberOfGroups = group;
    state.NumberCycled = 0;
    CreateSection(groupSection(group));
    const std::string stored = FirstCharacters(name, MaxGroupNameLength);
    state.CurrentGroup = group;
    PutCatalogueField(cfName, 1, group, Variant(stored));
    PutCatalogueField(cfInfo, 1, group, Variant(0));
    PutCatalogueField(cfFlags, 1, group, Variant(1));
    state.CurrentPicture = 1;
    state.AppliedPicture = 1;
    state.AppliedGroup = 1;
    SaveSetting(parlune::names::kNumberOfGroups, parlune::names::kGroupDetails, IntToStr(group));
    batch.commit();
    return stored;
}

// Shows the groups again with the named (new) group selected, quietly.
void showNewGroup(const std::string& stored) {
    GroupsListReady = false;
    FillGroupsList();
    SelectByCaption(*MainFormControls.GroupsList, stored, 0);
    GroupsListReady = true;
}

}  // namespace

std::string DroppedFolderName(const std::string& path) {
    std::string folder = path;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

void AddGroup() {
    TInputPrompt* prompt = CatalogueDialogs.InputForm;
    if (!prompt) return;
    TCatalogueState& state = CatalogueState;
    prompt->SetText("");
    prompt->SetCaption("New Group");
    prompt->SetMessage("Enter the name of the new group");
    prompt->SetAllButtonsVisible(false);
    std::string name;
    for (;;) {
        prompt->ShowModal();
        name = prompt->Text();
        if (DialogCancelled || !GroupNameTaken(name)) break;
        // The prompt keeps what was typed.
        ShowMessage(kGroupNameTakenMessage);
    }
    if (DialogCancelled) return;
    if (state.NumberOfGroups + 1 > MaxGroups) {
        ShowMessage(groupLimitText());
        return;
    }
    const std::string stored = appendGroup(name);
    showNewGroup(stored);
    // The new group has no picture to preview.
    MainFormControls.WallPaperPicture->SetVisible(false);
    PreviewedFileName.clear();
    MainFormControls.GroupBox1->repaint();
}

void RemoveGroup() {
    TCatalogueState& state = CatalogueState;
    TListView& list = *MainFormControls.GroupsList;
    const TListItem* selected = list.Selected();
    if (!selected) return;
    if (state.NumberOfGroups == 0) {
        ShowMessage("No groups to remove!");
        return;
    }
    if (Settings.DeleteGroupConfirmation && !Confirm("Are you sure you want to remove the selected group?")) return;
    const int position = selected->Index();
    const std::int32_t removed = GroupNumberOfListItem(position);
    if (removed < 1 || removed > state.NumberOfGroups) return;
    state.CurrentGroup = removed;
    // The group to select afterwards: the one above, else the one below.
    std::string next;
    if (position > 0)
        next = list.Items()[position - 1]->Caption();
    else if (state.NumberOfGroups > 1 && list.Items().Count() > 1)
        next = list.Items()[1]->Caption();

    {
        CatalogueBatch batch;
        DeleteSection(groupSection(removed));
        for (std::int32_t n = removed; n < state.NumberOfGroups; ++n)
            RenameSection(groupSection(n + 1), groupSection(n));
        state.NumberOfGroups -= 1;
        SaveSetting(parlune::names::kNumberOfGroups, parlune::names::kGroupDetails, IntToStr(state.NumberOfGroups));
        batch.commit();
    }
    state.NumberCycled = 0;
    state.AppliedPicture = 1;
    state.AppliedGroup = 1;
    if (state.NumberOfGroups == 0) state.CurrentGroup = 0;

    FillGroupsList();
    SelectByCaption(list, next, 0);
    state.CurrentPicture = PictureNumberOfListItem(0);
    SelectPicture(state.CurrentPicture);
    RefreshShownFavourites();
}

bool AddDroppedFolder(const std::string& path) {
    TCatalogueState& state = CatalogueState;
    TFileListBox& files = *MainFormControls.FileListBox1;
    const std::string name = DroppedFolderName(path);
    if (name.empty()) return true;
    files.SetDirectory(path);
    if (GroupNameTaken(name)) return true;
    if (state.NumberOfGroups + 1 > MaxGroups) {
        ShowMessage(groupLimitText());
        return false;
    }
    const std::string stored = appendGroup(name);
    showNewGroup(stored);
    SkipPrompts = true;
    if (files.Count() > 0) {
        for (int i = 0; i < files.Count(); ++i) files.SetSelected(i, true);
        AddPictures(files);
    }
    return true;
}
