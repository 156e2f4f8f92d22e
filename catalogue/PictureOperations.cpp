// Picture operations over the catalogue sections. A picture is added at position M+1 of
// its group ("NumberOfPictures" first, then its file, description and display method);
// removal rewrites the kept pictures to positions 1..k in their old order. Each
// operation's writes form transactions that end before any question and before the lists
// are refilled.
#include "catalogue/PictureOperations.h"

#include <QString>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueBatch.h"
#include "catalogue/CatalogueDialogs.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DialogFlags.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/Favourites.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Messages.h"
#include "catalogue/Settings.h"
#include "catalogue/SystemUtils.h"
#include "catalogue/TextUtils.h"
#include "platform/log/Log.h"
#include "platform/registry/RegistrySnapshot.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

std::string groupFullText() {
    return "Maximum of " + IntToStr(MaxPicturesPerGroup) + " pictures per group has been exceeded.";
}

// The kinds of file a group takes, by the last three letters of the name.
bool isPictureFile(const std::string& path) {
    static constexpr std::array<const char*, 7> kinds {"BMP", "JPG", "GIF", "TIF", "PCX", "WMF", "EMF"};
    const std::string kind = UpperCase(RightPart(path, 3));
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::string fileNameOf(const std::string& path) {
    const int slash = FindChar('/', path, true);
    return path.substr(static_cast<std::size_t>(slash));
}

// Writes picture m of group: its file, description (cut to the limit) and display method.
void writePicture(std::int32_t group, std::int32_t m, const std::string& path, const std::string& desc,
                  TDisplayMethod method) {
    PutCatalogueField(cfName, m + 1, group, Variant(path));
    PutCatalogueField(cfInfo, m + 1, group, Variant(FirstCharacters(desc, MaxPictureDescLength)));
    PutCatalogueField(cfFlags, m + 1, group, Variant(method));
}

// Deletes a removed picture's file, into the trash when the settings say so. A file that
// cannot go is not reported to the user (the picture leaves the catalogue all the same),
// only logged.
void deletePictureFile(const std::string& path) {
    const bool deleted = Settings.SendToRecycleBin ? SendToRecycleBin(path) : ::unlink(path.c_str()) == 0;
    if (!deleted) parlune::log::warn("The picture file {} could not be deleted", path);
}

// Takes the selected pictures out of the current group: the kept ones are rewritten to
// positions 1..k in their old order (the values above k stay in the key, unread), and
// the files of the removed ones are deleted when asked. Returns the caption to select
// afterwards: the item above the first selected one, or the one below it at the top.
std::string dropSelectedPictures(bool deleteFiles) {
    TListView& list = *MainFormControls.PicturesList;
    TCatalogueState& state = CatalogueState;
    const std::int32_t group = state.CurrentGroup;
    const std::int32_t count = state.NumberOfPictures;
    std::vector<std::int32_t> kept;
    kept.reserve(static_cast<std::size_t>(count));
    std::string next;
    bool first = true;
    for (int position = 0; position < list.Items().Count(); ++position) {
        const TListItem& item = *list.Items()[position];
        const std::int32_t number = PictureNumberOfListItem(position);
        // Record 1 is the group itself: an item out of step with its group stands for nothing.
        if (number < 1 || number > count) continue;
        if (!item.Selected()) {
            kept.push_back(number);
            continue;
        }
        if (deleteFiles) deletePictureFile(CatalogueText(cfName, number + 1, group));
        if (first) {
            first = false;
            if (position > 0)
                next = list.Items()[position - 1]->Caption();
            else if (count > 1 && list.Items().Count() > 1)
                next = list.Items()[1]->Caption();
        }
    }
    std::sort(kept.begin(), kept.end());
    CatalogueBatch batch;
    // kept[i] >= i + 1, so no picture is overwritten before it has been copied.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::int32_t from = kept[i];
        const auto to = static_cast<std::int32_t>(i) + 1;
        if (from == to) continue;
        PutCatalogueField(cfName, to + 1, group, Variant(CatalogueText(cfName, from + 1, group)));
        PutCatalogueField(cfInfo, to + 1, group, Variant(CatalogueText(cfInfo, from + 1, group)));
        PutCatalogueField(cfFlags, to + 1, group, Variant(CatalogueInteger(cfFlags, from + 1, group)));
    }
    state.NumberOfPictures = static_cast<std::int32_t>(kept.size());
    PutCatalogueField(cfInfo, 1, group, Variant(state.NumberOfPictures));
    batch.commit();
    // Pictures were renumbered: what pointed at them points elsewhere now.
    state.AppliedPicture = 1;
    state.AppliedGroup = 1;
    state.NumberCycled = 0;
    return next;
}

// Captions compared as the lists compare them: without regard to letter case.
std::string folded(const std::string& caption) {
    return QString::fromStdString(caption).toCaseFolded().toStdString();
}

}  // namespace

std::string DefaultDescription(const std::string& fileName) {
    // A name of four characters or fewer (".bmp") would give an empty description, which
    // no list can show and no rename accepts: such a file keeps its whole name.
    std::string desc = WithoutLastCharacters(fileName, 4);
    return desc.empty() ? fileName : desc;
}

void AddPictures(TFileListBox& fileListBox) {
    TCatalogueState& state = CatalogueState;
    if (state.NumberOfGroups == 0) {
        ShowMessage("Create a new group before adding pictures.");
        return;
    }
    // "Cancel - All" ends the call it was given in, not a later one that asks nothing.
    CancelToAll = false;
    const std::int32_t group = state.CurrentGroup;
    std::int32_t count = CataloguePictureCount(group);
    const std::int32_t start = count;
    DialogCancelled = false;
    if (!SkipPrompts) {
        if (!CatalogueDialogs.OpenPictureForm) return;
        CatalogueDialogs.OpenPictureForm->ShowModal();
        if (DialogCancelled) return;
    }
    TInputPrompt* prompt = CatalogueDialogs.InputForm;
    if (prompt) {
        prompt->SetAllButtonsVisible(true);
        prompt->SetCaption("Add Picture");
        prompt->SetMessage("Enter the description for this picture");
    }
    const std::string& folder = fileListBox.Directory();
    int tooLong = 0;
    CatalogueBatch batch;
    for (int i = 0; i < fileListBox.Count(); ++i) {
        if (!fileListBox.Selected(i)) continue;
        const std::string path = folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + fileListBox.Item(i);
        if (path.size() > kMaxPicturePathBytes) {
            ++tooLong;
            continue;
        }
        DialogCancelled = false;
        const std::string proposed = DefaultDescription(fileListBox.Item(i));
        std::string desc = proposed;
        if (prompt) prompt->SetText(proposed);
        if (!SkipPrompts && prompt) {
            batch.whileAsking([&] { prompt->ShowModal(); });
            desc = prompt->Text();
        }
        if (CancelToAll) break;
        if (DialogCancelled) continue;
        // "OK - All" takes the text as it stands, even empty: the proposed one then.
        if (desc.empty()) desc = proposed;
        state.NumberCycled = 0;
        while (DescriptionTaken(desc)) {
            batch.whileAsking([&] {
                ShowMessage("A picture called '" + desc + "' already exists");
                if (prompt)
                    prompt->ShowModal();
                else
                    DialogCancelled = true;
            });
            SkipPrompts = false;
            if (CancelToAll) DialogCancelled = true;
            if (DialogCancelled) break;
            desc = prompt->Text();
        }
        // "Cancel - All" at a duplicate's question ends the whole add, not just this file.
        if (CancelToAll) break;
        if (DialogCancelled) continue;
        if (++count > MaxPicturesPerGroup) {
            --count;
            batch.whileAsking([] { ShowMessage(groupFullText()); });
            break;
        }
        PutCatalogueField(cfInfo, 1, group, Variant(count));
        writePicture(group, count, path, desc, 0);
    }
    batch.commit();
    if (tooLong > 0)
        ShowMessage(IntToStr(tooLong) + " picture(s) not added: a picture's path may be at most " +
                    IntToStr(static_cast<std::int64_t>(kMaxPicturePathBytes)) + " bytes long.");
    if (count != start) {
        FillPicturesList(group);
        if (prompt) prompt->SetAllButtonsVisible(false);
        SelectPicture(count);
    }
}

void RemovePictures(std::uint8_t deleteFiles) {
    TCatalogueState& state = CatalogueState;
    state.NumberOfPictures = CataloguePictureCount(state.CurrentGroup);
    if (state.NumberOfPictures == 0) {
        ShowMessage("No pictures to remove!");
        return;
    }
    // Nothing selected: nothing to ask about, and nothing is renumbered.
    if (!MainFormControls.PicturesList->Selected()) return;
    if (Settings.DeletePictureConfirmation && !Confirm("Are you sure you want to remove the selected picture(s)?"))
        return;
    // With "PictureFileDelete" on its answer decides, also for Shift+Delete; with it off,
    // Shift alone asks for the files to go.
    const bool deleteAnswer =
        Settings.PictureFileDelete && Confirm("Do you want the selected picture(s) deleted from the hard disk?");
    const bool deleting = Settings.PictureFileDelete ? deleteAnswer : deleteFiles == ssShift;
    const std::string next = dropSelectedPictures(deleting);
    FillPicturesList(state.CurrentGroup);
    SelectByCaption(*MainFormControls.PicturesList, next, 0);
    RefreshShownFavourites();
}

void MovePictures() {
    TCatalogueState& state = CatalogueState;
    TMainFormControls& form = MainFormControls;
    TListView* groups = CatalogueDialogs.MoveGroupsList;
    if (state.NumberOfGroups == 0 || !form.PicturesList->Selected() || !groups) return;
    // With no group selected (a Ctrl+click takes the selection away) the pictures shown
    // are still those of the current group.
    if (const TListItem* selected = form.GroupsList->Selected())
        state.CurrentGroup = GroupNumberOfListItem(selected->Index());
    state.NumberOfPictures = CataloguePictureCount(state.CurrentGroup);
    if (state.NumberOfPictures == 0) {
        ShowMessage("No pictures to move!");
        return;
    }
    groups->Items().BeginUpdate();
    groups->Items().Clear();
    {
        RegistrySnapshot snapshot;
        for (std::int32_t n = 1; n <= state.NumberOfGroups; ++n) {
            TListItem* item = groups->Items().Add();
            item->SetCaption(CatalogueText(cfName, 1, n));
            item->SetData(n - 1);
            item->SetImageIndex(TryStrToInt(CatalogueText(cfFlags, 1, n)) == 1 ? 0 : 1);
        }
    }
    groups->Items().EndUpdate();
    groups->SetColumnWidth(state.NumberOfGroups > 10 ? groups->Width() - 20 : groups->Width() - 5);
    if (TListItem* second = groups->Items()[1]) {
        second->SetSelected(true);
        second->SetFocused(true);
    }
    if (CatalogueDialogs.MovePictureForm) CatalogueDialogs.MovePictureForm->ShowModal();
}

void MoveSelectedPictures(std::int32_t target) {
    TCatalogueState& state = CatalogueState;
    TMainFormControls& form = MainFormControls;
    TListView& list = *form.PicturesList;
    if (target < 1 || target > state.NumberOfGroups) return;
    // The walk deselects what stays behind; the list's handler would preview each change.
    PicturesListReady = false;
    const std::int32_t source = state.CurrentGroup;
    std::int32_t n = 0;
    std::unordered_set<std::string> targetDescs;
    bool targetRead = false;
    {
        CatalogueBatch batch;
        for (int position = 0; position < list.Items().Count(); ++position) {
            TListItem& item = *list.Items()[position];
            if (!item.Selected()) continue;
            state.CurrentPicture = PictureNumberOfListItem(position);
            state.NumberOfPictures = CataloguePictureCount(source);
            const std::int32_t record = state.CurrentPicture + 1;
            const std::string path = CatalogueText(cfName, record, source);
            const std::string desc = CatalogueText(cfInfo, record, source);
            const TDisplayMethod method = CatalogueInteger(cfFlags, record, source);
            if (!targetRead) {
                // A target may hold more than the limit (an edited store): it is full all the same.
                n = std::max(0, CatalogueInteger(cfInfo, 1, target));
                for (std::int32_t m = 1; m <= std::min(n, MaxPicturesPerGroup); ++m)
                    targetDescs.insert(folded(CatalogueText(cfInfo, m + 1, target)));
                targetRead = true;
            }
            if (target == source || state.CurrentPicture < 1) {
                item.SetSelected(false);
                continue;
            }
            if (n >= MaxPicturesPerGroup) {
                batch.whileAsking([] {
                    ShowMessage("Maximum of " + IntToStr(MaxPicturesPerGroup) +
                                " pictures per group has been exceeded!");
                });
                for (int later = position; later < list.Items().Count(); ++later)
                    list.Items()[later]->SetSelected(false);
                break;
            }
            if (!targetDescs.insert(folded(desc)).second) {
                batch.whileAsking([&] { ShowMessage("A picture called " + desc + " already exists in that group."); });
                item.SetSelected(false);
                continue;
            }
            ++n;
            PutCatalogueField(cfInfo, 1, target, Variant(n));
            writePicture(target, n, path, desc, method);
        }
        // Exactly the appended pictures are still selected: they leave the current group,
        // in the same transaction, so no other program sees them in both groups.
        if (list.Selected()) dropSelectedPictures(false);
        batch.commit();
    }
    GroupsListReady = false;
    state.CurrentGroup = target;
    FillPicturesList(state.CurrentGroup);
    SelectGroup(state.CurrentGroup);
    list.ClearSelection();
    state.CurrentPicture = n;
    SelectPicture(state.CurrentPicture);
    GroupsListReady = true;
    RefreshShownFavourites();
}

bool AddDroppedFile(const std::string& path) {
    TCatalogueState& state = CatalogueState;
    const std::int32_t group = state.CurrentGroup;
    if (group < 1) return true;
    state.NumberOfPictures = CataloguePictureCount(group);
    if (state.NumberOfPictures >= MaxPicturesPerGroup) {
        ShowMessage(groupFullText());
        return false;
    }
    if (!isPictureFile(path)) return true;
    const std::string desc = DefaultDescription(fileNameOf(path));
    if (DescriptionTaken(desc)) return true;
    CatalogueBatch batch;
    state.NumberOfPictures += 1;
    PutCatalogueField(cfInfo, 1, group, Variant(state.NumberOfPictures));
    writePicture(group, state.NumberOfPictures, path, desc, 0);
    batch.commit();
    state.CurrentPicture = state.NumberOfPictures;
    return true;
}
