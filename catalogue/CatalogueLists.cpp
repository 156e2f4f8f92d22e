// Filling the main window's lists from the registry and selecting in them. A fill reads
// two values per item inside one read snapshot and adds the items inside the list's
// update bracket, so the list is drawn and sorted once.
#include "catalogue/CatalogueLists.h"

#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Preview.h"
#include "platform/registry/RegistrySnapshot.h"
#include "toolkit/sysutils/SysUtils.h"

bool GroupsListReady = true;
bool PicturesListReady = true;

namespace {

// The one column fills the list; a list long enough to scroll leaves room for the bar.
int columnWidth(const TListView& list, int items, int scrollBarRoom) {
    return items > 10 ? list.Width() - scrollBarRoom : list.Width() - 5;
}

// The number an item at position stands for, 0 when there is none.
std::int32_t numberAt(const TListView& list, std::int32_t position) {
    const TListItem* item = list.Items()[position];
    return item ? item->Data() + 1 : 0;
}

// Selects the first item standing for number n among the first count positions.
void selectNumber(TListView& list, std::int32_t n, std::int32_t count) {
    if (n > 0 && n <= count) {
        for (std::int32_t position = 0; position < count && position < list.Items().Count(); ++position) {
            if (numberAt(list, position) != n) continue;
            TListItem* item = list.Items()[position];
            item->SetSelected(true);
            item->SetFocused(true);
            break;
        }
    }
    if (TListItem* selected = list.Selected()) selected->MakeVisible(false);
}

}  // namespace

void FillPicturesList(std::int32_t group) {
    TMainFormControls& form = MainFormControls;
    TListView& list = *form.PicturesList;
    TCatalogueState& state = CatalogueState;
    PicturesListReady = false;
    list.Items().BeginUpdate();
    list.Items().Clear();
    {
        RegistrySnapshot snapshot;
        const std::int32_t stored = CatalogueInteger(cfInfo, 1, group);
        state.NumberOfPictures = CataloguePictureCount(group);
        // The pictures above the limit stay in the key and are no longer read.
        if (stored > MaxPicturesPerGroup) PutCatalogueField(cfInfo, 1, group, Variant(MaxPicturesPerGroup));
        list.SetColumnWidth(columnWidth(list, state.NumberOfPictures, 22));
        if (state.NumberOfPictures > 0) {
            form.Button2->setEnabled(true);
            for (std::int32_t k = 1; k <= state.NumberOfPictures; ++k) {
                TListItem* item = list.Items().Add();
                item->SetCaption(CatalogueText(cfInfo, k + 1, group));
                item->SetData(k - 1);
                const TDisplayMethod method = CatalogueInteger(cfFlags, k + 1, group);
                item->SetImageIndex(method & dmFavourite ? kImageFavourite : kImagePicture);
            }
            form.StatusBar1->Panel(2).SetText(kPictureCountText + IntToStr(state.NumberOfPictures));
            PicturesListReady = true;
        } else {
            form.Button2->setEnabled(false);
            form.StatusBar1->Panel(0).SetText(kHelpText);
            form.StatusBar1->Panel(1).SetText("");
            form.StatusBar1->Panel(2).SetText(std::string(kPictureCountText) + "0");
            form.WallPaperPicture->SetVisible(false);
            // Hidden, the preview shows nothing: the next picture shown is drawn again,
            // even one with the file drawn last (the same file in another group).
            PreviewedFileName.clear();
            form.GroupBox1->repaint();
        }
    }
    list.AlphaSort();
    list.Items().EndUpdate();
}

void FillGroupsList() {
    TListView& list = *MainFormControls.GroupsList;
    const TCatalogueState& state = CatalogueState;
    GroupsListReady = false;
    list.Items().BeginUpdate();
    list.Items().Clear();
    {
        RegistrySnapshot snapshot;
        for (std::int32_t n = 1; n <= state.NumberOfGroups; ++n) {
            TListItem* item = list.Items().Add();
            item->SetCaption(CatalogueText(cfName, 1, n));
            item->SetData(n - 1);
            // A flag that is missing or not a number counts as disabled.
            const bool enabled = TryStrToInt(CatalogueText(cfFlags, 1, n)) == 1;
            item->SetImageIndex(enabled ? kImageEnabledGroup : kImageDisabledGroup);
        }
        FillPicturesList(state.CurrentGroup);
    }
    list.SetColumnWidth(columnWidth(list, state.NumberOfGroups, 20));
    list.AlphaSort();
    list.Items().EndUpdate();
    GroupsListReady = true;
}

void SelectByCaption(TListView& list, const std::string& caption, std::uint8_t showPicture) {
    TListItem* found = list.FindCaption(0, caption, false, true, false);
    if (!found) return;
    list.ClearSelection();
    found->SetFocused(true);
    found->SetSelected(true);
    found->MakeVisible(false);
    // Always the pictures list, whichever list was searched.
    const TListItem* focused = MainFormControls.PicturesList->ItemFocused();
    if (focused && showPicture == 1) {
        CatalogueState.CurrentPicture = PictureNumberOfListItem(focused->Index());
        ShowPicture(CatalogueState.CurrentPicture, CatalogueState.CurrentGroup);
    }
}

void SelectPicture(std::int32_t n) {
    selectNumber(*MainFormControls.PicturesList, n, CatalogueState.NumberOfPictures);
}

void SelectGroup(std::int32_t n) {
    selectNumber(*MainFormControls.GroupsList, n, CatalogueState.NumberOfGroups);
}

std::int32_t PictureNumberOfListItem(std::int32_t position) {
    if (CatalogueState.NumberOfPictures == 0) return 0;
    return numberAt(*MainFormControls.PicturesList, position);
}

std::int32_t GroupNumberOfListItem(std::int32_t position) {
    if (CatalogueState.NumberOfGroups == 0) return 0;
    return numberAt(*MainFormControls.GroupsList, position);
}
