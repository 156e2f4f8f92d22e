// Placement, effect and favourite changes: the bit arithmetic as a table, the commands
// over a selection in the pictures list, and the favourites list they rebuild.
#include <gtest/gtest.h>

#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/DisplayMethodEdits.h"
#include "catalogue/Favourites.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/CatalogueUiFixture.h"

namespace parlune::test {
namespace {

TEST(DisplayMethodBits, PlacementsEffectsAndTheFavouriteMark) {
    struct Case {
        const char* change;
        TDisplayMethod before;
        TDisplayMethod after;
    };
    // The bit values follow from these rows: grey is 32 (0 → 32), sharpen is 8 (41 → 33), soften
    // is 16 (41 → 57), favourite is 128 (41 → 169), and tile is 1; a placement keeps the favourite
    // and effect bits and replaces the rest, for example centre turns 154 into 152.
    const Case cases[] = {
        {"centre", 154, withPlacement(154, dmCentre)},   // favourite, soften, sharpen, stretched
        {"ratio", 4, withPlacement(4, dmRatioStretch)},
        {"tile clears 0x40", 0x40 | dmFavourite | dmStretch, withPlacement(0x40 | dmFavourite | dmStretch, dmTile)},
        {"grey on", 0, withEffectToggled(0, 3)},
        {"grey off", 32, withEffectToggled(32, 3)},
        {"sharpen off", 41, withEffectToggled(41, 1)},   // tile, sharpen, grey
        {"soften on", 41, withEffectToggled(41, 2)},
        {"favourite on", 41, withFavouriteToggled(41)},
        {"favourite off", 169, withFavouriteToggled(169)},
    };
    // The expected values are listed in the same order as the cases above.
    const TDisplayMethod expected[] = {152, 3, dmFavourite | dmTile, 32, 0, 33, 57, 169, 41};
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].after, expected[i]) << cases[i].change;
    // Effect numbers 1 to 3 name the sharpen, soften and grey-scale bits.
    EXPECT_EQ(effectBit(1), dmSharpen);
    EXPECT_EQ(effectBit(2), dmSoften);
    EXPECT_EQ(effectBit(3), dmGreyScale);
}

// The catalogue has group "Main" with a (154), b (4) and c (41), and group "Off" with favourite d
// and plain e; group 1 is current.
class DisplayMethodEdits : public CatalogueUiTest {
protected:
    void SetUp() override {
        CatalogueUiTest::SetUp();
        Settings.Preview = false;   // the commands' drawing is the preview's own test
        writeCatalogue({{"Main", "1", {{"/p/a.bmp", "a", 154}, {"/p/b.bmp", "b", 4}, {"/p/c.bmp", "c", 41}}},
                        {"Off", "0", {{"/p/d.bmp", "d", dmFavourite}, {"/p/e.bmp", "e", 0}}}});
        CatalogueState.CurrentGroup = 1;
        FillGroupsList();
    }
    // Picture numbers here start at 0, while catalogue records start at 1, hence picture + 1.
    static TDisplayMethod stored(std::int32_t picture, std::int32_t group = 1) {
        return CatalogueInteger(cfFlags, picture + 1, group);
    }
    TListItem* item(const std::string& caption) { return form.PicturesList->FindCaption(0, caption, false, true, false); }
};

// Picture a goes from 154 to 152 and b from 4 to 0 under centre; c keeps 41 because it is not
// selected.
TEST_F(DisplayMethodEdits, PlacementsAreSetOnEverySelectedPictureAndShownOnTheButtons) {
    item("a")->SetSelected(true);
    item("b")->SetSelected(true);
    SetDisplayMethod(dmCentre);
    EXPECT_EQ(stored(1), 152);
    EXPECT_EQ(stored(2), 0);
    EXPECT_EQ(stored(3), 41);   // not selected
    EXPECT_EQ(CatalogueState.CurrentPicture, 2);   // the last selected in list order
    SetDisplayMethod(dmRatioStretch);
    EXPECT_EQ(stored(2), 3);
    // Only the button for the last placement set, ratio stretch, is left down.
    EXPECT_EQ(buttonsDown(), (std::vector<bool> {false, false, false, true, false, false, false}));
}

// Each picture flips its own bit, so grey turns on for b (4 → 36) and off for c (41 → 9), and the
// selection does not end up in one shared state.
TEST_F(DisplayMethodEdits, EachSelectedPictureFlipsItsOwnEffectBit) {
    item("b")->SetSelected(true);
    item("c")->SetSelected(true);
    ToggleEffect(3);
    EXPECT_EQ(stored(2), 4 | 32);
    EXPECT_EQ(stored(3), 9);   // a mixed selection stays mixed
    ToggleEffect(1);
    EXPECT_EQ(stored(2), 4 | 32 | 8);
    EXPECT_EQ(stored(3), 1);
    EXPECT_EQ(buttonsDown(), (std::vector<bool> {false, true, false, false, false, false, false}));
}

// With nothing selected, the placement and effect commands change only the buttons, and the stored
// flags below stay as they were.
TEST_F(DisplayMethodEdits, WithNothingSelectedOnlyTheButtonsAreReleased) {
    for (TToolButton* button : {form.CentreToolButton, form.SharpenToolButton, form.GreyScaleToolButton}) button->SetDown(true);
    SetDisplayMethod(dmTile);
    EXPECT_EQ(buttonsDown(), (std::vector<bool> {false, false, false, false, true, false, true}));
    ToggleEffect(2);
    EXPECT_EQ(buttonsDown(), std::vector<bool>(7, false));
    EXPECT_EQ(stored(1), 154);
    EXPECT_EQ(stored(2), 4);
    // The favourite toggle still rebuilds the favourites and resets the applied numbers.
    CatalogueState.AppliedGroup = CatalogueState.AppliedPicture = 7;
    // The favourites are a and d, so the count is 2, and the applied group and picture go back to
    // 1.
    ToggleFavourite();
    EXPECT_EQ(FavouritesCount, 2);
    EXPECT_EQ(CatalogueState.AppliedGroup, 1);
    EXPECT_EQ(CatalogueState.AppliedPicture, 1);
}

// Toggling sets and clears bit 128 on c (41 ↔ 169), switches its list icon, and each time rebuilds
// the favourites from every group.
TEST_F(DisplayMethodEdits, TheFavouriteToggleFlipsMarkAndIconAndRebuildsTheFavourites) {
    item("c")->SetSelected(true);
    ToggleFavourite();
    EXPECT_EQ(stored(3), 169);
    EXPECT_EQ(item("c")->ImageIndex(), kImageFavourite);
    EXPECT_EQ(captions(*favourites), (std::vector<std::string> {"a", "c", "d"}));
    ToggleFavourite();
    EXPECT_EQ(stored(3), 41);
    EXPECT_EQ(item("c")->ImageIndex(), kImagePicture);
    EXPECT_EQ(captions(*favourites), (std::vector<std::string> {"a", "d"}));
}

// FillFavouritesList reads every group, including "Off", without touching the current group's
// picture count.
TEST_F(DisplayMethodEdits, FavouritesOfEveryGroupAreListedAndEachItemNamesItsOwnPicture) {
    CatalogueState.NumberOfPictures = 3;
    FillFavouritesList();
    EXPECT_EQ(CatalogueState.NumberOfPictures, 3);   // the current group's count is untouched
    ASSERT_EQ(FavouritesCount, 2);
    for (int i = 0; i < favourites->Items().Count(); ++i) {
        const TListItem* listed = favourites->Items()[i];
        const TFavouriteEntry& entry = Favourites.at(static_cast<std::size_t>(listed->Data()));
        // Each item's Data indexes Favourites, whose group and record must name the very picture
        // whose description is the caption.
        EXPECT_EQ(CatalogueText(cfInfo, entry.Record, entry.Group), listed->Caption());
    }
    EXPECT_TRUE(FavouritesListReady);
    // With two favourites, the column is 5 pixels narrower than the list.
    EXPECT_EQ(favourites->ColumnWidth(), favourites->Width() - 5);
}

// Three groups of 400 favourites each give 1200 entries, each listed with its own entry.
TEST_F(DisplayMethodEdits, ManyFavouritesAreAllListedAndNarrowTheColumn) {
    std::vector<CatalogueGroup> groups;
    for (int n = 1; n <= 3; ++n) {
        CatalogueGroup group {"Group " + std::to_string(n), "1", {}};
        for (int k = 1; k <= 400; ++k)
            group.pictures.push_back({"/p/" + std::to_string(k), "G" + std::to_string(n) + " P" + std::to_string(k), dmFavourite});
        groups.push_back(group);
    }
    writeCatalogue(groups);
    FillFavouritesList();
    // More than the 401 the index table of old could name, each with its own entry.
    EXPECT_EQ(FavouritesCount, 1200);
    EXPECT_EQ(favourites->Items().Count(), 1200);
    const TListItem* last = favourites->FindCaption(0, "G3 P400", false, true, false);
    ASSERT_NE(last, nullptr);
    // The last picture of group 3 is record 401, because records are one above picture numbers.
    EXPECT_EQ(Favourites.at(static_cast<std::size_t>(last->Data())).Group, 3);
    EXPECT_EQ(Favourites.at(static_cast<std::size_t>(last->Data())).Record, 401);
    // With this many items, the column is 22 pixels narrower than the list instead of 5.
    EXPECT_EQ(favourites->ColumnWidth(), favourites->Width() - 22);
}

}  // namespace
}  // namespace parlune::test
