// The placement, effect and favourite commands over the selected pictures.
#include "catalogue/DisplayMethodEdits.h"

#include <functional>

#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/Favourites.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Preview.h"
#include "platform/registry/RegistryBatch.h"
#include "toolkit/sysutils/Exceptions.h"

namespace {

// Runs change over each selected picture in list order (CurrentPicture following along)
// and writes the new methods in one commit.
void changeSelected(const std::function<TDisplayMethod(TDisplayMethod, TListItem&)>& change) {
    TListView& list = *MainFormControls.PicturesList;
    TCatalogueState& state = CatalogueState;
    // Every PutCatalogueField of the walk waits in this batch until the commit below. A commit
    // that does not return ERROR_SUCCESS raises ERegistryException.
    RegistryBatch batch;
    for (int position = 0; position < list.Items().Count(); ++position) {
        TListItem& item = *list.Items()[position];
        if (!item.Selected()) continue;
        // CurrentPicture is left at the last selected picture, which redrawCurrentPicture then
        // shows.
        state.CurrentPicture = PictureNumberOfListItem(position);
        // Record 1 is the group itself: a list out of step with its group writes nothing.
        if (state.CurrentPicture < 1) continue;
        // The record of picture m is m + 1; for example, picture 3 is read from and written back
        // to record 4 of the current group.
        const TDisplayMethod method = CatalogueInteger(cfFlags, state.CurrentPicture + 1, state.CurrentGroup);
        PutCatalogueField(cfFlags, state.CurrentPicture + 1, state.CurrentGroup, Variant(change(method, item)));
    }
    if (batch.commit() != ERROR_SUCCESS) throw ERegistryException("Failed to set data for the display method");
}

void redrawCurrentPicture() {
    PreviewedFileName.clear();
    ShowPicture(CatalogueState.CurrentPicture, CatalogueState.CurrentGroup);
}

}  // namespace

void SetDisplayMethod(std::int32_t placement) {
    TMainFormControls& form = MainFormControls;
    if (!form.PicturesList->Selected()) {
        for (TToolButton* button :
             {form.CentreToolButton, form.TileToolButton, form.StretchToolButton, form.RatioStretchToolButton})
            button->SetDown(false);
        return;
    }
    // The favourite and effect bits survive. For example, 0x89 (favourite, sharpen, tile) with
    // placement 3 gives 0x88 + 3 = 0x8B.
    changeSelected([&](TDisplayMethod method, TListItem&) { return withPlacement(method, placement); });
    redrawCurrentPicture();
}

void ToggleEffect(std::int32_t k) {
    TMainFormControls& form = MainFormControls;
    if (!form.PicturesList->Selected()) {
        for (TToolButton* button : {form.SharpenToolButton, form.SoftenToolButton, form.GreyScaleToolButton})
            button->SetDown(false);
        return;
    }
    // Each picture flips its own bit, so a mixed selection is not made uniform: for soften (k 2,
    // bit 16), 0x10 becomes 0 and 0 becomes 0x10.
    changeSelected([&](TDisplayMethod method, TListItem&) { return withEffectToggled(method, k); });
    redrawCurrentPicture();
}

void ToggleFavourite() {
    changeSelected([](TDisplayMethod method, TListItem& item) {
        const TDisplayMethod changed = withFavouriteToggled(method);
        // The list icon follows the mark as it will be stored, whichever way it was flipped.
        item.SetImageIndex((changed & dmFavourite) != 0 ? kImageFavourite : kImagePicture);
        return changed;
    });
    // The favourites list is rebuilt from the store, which now holds the new marks after the
    // commit in changeSelected.
    FillFavouritesList();
    CatalogueState.AppliedPicture = 1;
    CatalogueState.AppliedGroup = 1;
}
