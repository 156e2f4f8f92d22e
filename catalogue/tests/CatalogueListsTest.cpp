// The main window's lists against the catalogue format: what a fill shows for a table of
// catalogues, the readiness flags, the limits, the column widths, and selection by
// caption and by number. Offscreen, without the window.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/CatalogueUiFixture.h"

namespace parlune::test {
namespace {

using Pictures = std::vector<CataloguePicture>;

// Drives the main window's list code (FillGroupsList, FillPicturesList, SelectByCaption,
// SelectPicture and SelectGroup) against catalogues that the fixture writes into the settings
// tree. Each test then checks the list items, the readiness flags, the Apply button, the status
// bar panels and CatalogueState. A test writes a catalogue, sets CatalogueState.CurrentGroup and
// fills, and the fill reads that group's pictures, so the current group has to be set first. The
// lists sort by caption, so item positions differ from group and picture numbers and are mapped
// back through GroupNumberOfListItem and PictureNumberOfListItem. numberedPictures makes count
// pictures captioned prefix plus k, with path /pictures/k.bmp and dmFavourite on every third one,
// which the image checks rely on.
Pictures numberedPictures(int count, const std::string& prefix = "Picture ") {
    Pictures pictures;
    for (int k = 1; k <= count; ++k)
        pictures.push_back({"/pictures/" + std::to_string(k) + ".bmp", prefix + std::to_string(k), k % 3 == 0 ? dmFavourite : 0});
    return pictures;
}

class CatalogueLists : public CatalogueUiTest {};

// One catalogue shape, the group made current before the fill, the expected item counts, and
// whether the pictures list should end up ready.
struct ListCase {
    const char* name;
    std::function<std::vector<CatalogueGroup>()> catalogue;
    std::int32_t currentGroup;
    int groupItems;
    int pictureItems;
    bool picturesReady;
};

TEST_F(CatalogueLists, FillShowsEveryGroupAndTheCurrentGroupsPictures) {
    // An empty catalogue and an empty current group both leave the pictures list not ready, while
    // any current group with pictures makes it ready.
    const ListCase cases[] = {
        {"empty", [] { return std::vector<CatalogueGroup> {}; }, 0, 0, 0, false},
        {"one group", [] { return std::vector<CatalogueGroup> {{"Holidays", "1", numberedPictures(3)}}; }, 1, 1, 3, true},
        {"250 groups",
         [] {
             std::vector<CatalogueGroup> groups;
             // Only group 250 has pictures, so with group 250 current the pictures list shows two,
             // while groups 1 to 249 are empty.
             for (int n = 1; n <= 250; ++n) groups.push_back({"Group " + std::to_string(n), "1", numberedPictures(n == 250 ? 2 : 0)});
             return groups;
         },
         250, 250, 2, true},
        {"a group of 400",
         [] { return std::vector<CatalogueGroup> {{"Small", "1", numberedPictures(1)}, {"Full", "1", numberedPictures(400)}}; },
         2, 2, 400, true},
        {"an empty current group",
         [] { return std::vector<CatalogueGroup> {{"Empty", "1", {}}, {"Other", "1", numberedPictures(2)}}; }, 1, 2, 0, false},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeCatalogue(c.catalogue());
        // Set before the fill, because the fill reads the current group's pictures.
        CatalogueState.CurrentGroup = c.currentGroup;
        FillGroupsList();
        // GroupsListReady ends true in every case, including when there are no groups.
        EXPECT_TRUE(GroupsListReady);
        EXPECT_EQ(form.GroupsList->Items().Count(), c.groupItems);
        EXPECT_EQ(form.PicturesList->Items().Count(), c.pictureItems);
        // The fill stores the number of pictures it shows in CatalogueState.NumberOfPictures.
        EXPECT_EQ(CatalogueState.NumberOfPictures, c.pictureItems);
        EXPECT_EQ(PicturesListReady, c.picturesReady);
        // Apply is enabled only when the current group shows pictures, and the third status panel
        // carries the count.
        EXPECT_EQ(form.Button2->isEnabled(), c.pictureItems > 0);
        EXPECT_EQ(form.StatusBar1->Panel(2).Text(), "No. of pics : " + std::to_string(c.pictureItems));
        if (c.pictureItems == 0) {
            EXPECT_FALSE(form.WallPaperPicture->Visible());
        }
        // Every item names its own group or picture, whatever its place in caption order.
        for (int i = 0; i < form.GroupsList->Items().Count(); ++i) {
            const TListItem* item = form.GroupsList->Items()[i];
            EXPECT_EQ(CatalogueText(cfName, 1, GroupNumberOfListItem(i)), item->Caption());
            // Every group here is written with GroupEnabled 1, so each shows the enabled-group
            // image.
            EXPECT_EQ(item->ImageIndex(), kImageEnabledGroup);
        }
        for (int i = 0; i < form.PicturesList->Items().Count(); ++i) {
            const TListItem* item = form.PicturesList->Items()[i];
            const std::int32_t number = PictureNumberOfListItem(i);
            EXPECT_EQ(item->Caption(), "Picture " + std::to_string(number));
            // numberedPictures marks every third picture as a favourite, and only those show
            // kImageFavourite.
            EXPECT_EQ(item->ImageIndex(), number % 3 == 0 ? kImageFavourite : kImagePicture);
        }
        // The fill selects nothing.
        EXPECT_EQ(form.GroupsList->Selected(), nullptr);
        EXPECT_EQ(form.PicturesList->Selected(), nullptr);
    }
}

TEST_F(CatalogueLists, AnEmptyGroupShowsTheEmptyStateAndLeavesThePicturesListNotReady) {
    // The only group is empty. Emptying the list also clears the size panel set just below and
    // puts the help text in the first panel.
    writeCatalogue({{"Empty", "1", {}}});
    form.StatusBar1->Panel(1).SetText("Size : 10x10");
    FillPicturesList(0);   // no groups at all reads group 0, which has no section
    EXPECT_FALSE(PicturesListReady);
    EXPECT_FALSE(form.Button2->isEnabled());
    EXPECT_EQ(form.StatusBar1->Panel(0).Text(), "Press F1 for help.");
    EXPECT_EQ(form.StatusBar1->Panel(1).Text(), "");
    EXPECT_EQ(form.StatusBar1->Panel(2).Text(), "No. of pics : 0");
    EXPECT_FALSE(form.WallPaperPicture->Visible());
}

TEST_F(CatalogueLists, GroupsShowTheirEnabledFlagAndAnUnreadableFlagAsDisabled) {
    // The GroupEnabled values are 1, 0, absent and a word, and only 1 gives the enabled image.
    writeCatalogue({{"On", "1", {}}, {"Off", "0", {}}, {"Missing", "", {}}, {"Word", "yes", {}}});
    FillGroupsList();
    const std::pair<const char*, int> expected[] = {
        {"On", kImageEnabledGroup}, {"Off", kImageDisabledGroup}, {"Missing", kImageDisabledGroup}, {"Word", kImageDisabledGroup}};
    for (const auto& [name, image] : expected)
        EXPECT_EQ(form.GroupsList->FindCaption(0, name, false, true, false)->ImageIndex(), image) << name;
}

TEST_F(CatalogueLists, AGroupAboveTheLimitIsListedToTheLimitAndCutInTheStore) {
    // 450 pictures, above the MaxPicturesPerGroup limit of 400.
    Pictures many = numberedPictures(450);
    writeCatalogue({{"Huge", "1", many}});
    CatalogueState.CurrentGroup = 1;
    FillGroupsList();
    EXPECT_EQ(form.PicturesList->Items().Count(), 400);
    EXPECT_EQ(CatalogueState.NumberOfPictures, 400);
    // The fill writes the cut count back to the store, so NumberOfPictures becomes 400 there too.
    EXPECT_EQ(rawRead("Group1", "NumberOfPictures"), "400");
    // The pictures above stay in the key, unread.
    EXPECT_EQ(rawRead("Group1", "PictureDesc450"), "Picture 450");
    EXPECT_EQ(form.PicturesList->FindCaption(0, "Picture 401", false, true, false), nullptr);
}

TEST_F(CatalogueLists, AGroupCountAboveTheLimitIsCutAtLoad) {
    writeCatalogue({{"Only", "1", numberedPictures(1)}});
    // At load, a count above MaxGroups is clamped to MaxGroups, and a negative count to 0.
    rawWrite("Group Details", "NumberOfGroups", "100000");
    LoadSettings();
    EXPECT_EQ(CatalogueState.NumberOfGroups, MaxGroups);
    rawWrite("Group Details", "NumberOfGroups", "-4");
    LoadSettings();
    EXPECT_EQ(CatalogueState.NumberOfGroups, 0);
}

TEST_F(CatalogueLists, ColumnWidthsFollowTheNumberOfItems) {
    struct Case {
        int groups;
        int pictures;
        int groupRoom;
        int pictureRoom;
    };
    // At 10 items each column is 5 pixels narrower than the 193-pixel list. At 11 groups it is 20
    // narrower, and at 11 pictures 22.
    for (const Case& c : {Case {10, 10, 5, 5}, Case {11, 11, 20, 22}}) {
        std::vector<CatalogueGroup> groups(static_cast<std::size_t>(c.groups), CatalogueGroup {"g", "1", {}});
        // Each group gets its own name, and only group 1 gets pictures.
        for (int n = 0; n < c.groups; ++n) groups[static_cast<std::size_t>(n)].name = "Group " + std::to_string(n);
        groups[0].pictures = numberedPictures(c.pictures);
        writeCatalogue(groups);
        CatalogueState.CurrentGroup = 1;
        FillGroupsList();
        EXPECT_EQ(form.GroupsList->ColumnWidth(), 193 - c.groupRoom) << c.groups;
        EXPECT_EQ(form.PicturesList->ColumnWidth(), 193 - c.pictureRoom) << c.pictures;
    }
}

TEST_F(CatalogueLists, ListsStandInCaptionOrderAndPositionsAreNotNumbers) {
    // Zoo is group 1 and aardvark group 2, while beta is picture 1 and Alpha picture 2.
    writeCatalogue({{"Zoo", "1", {{"/p/b.bmp", "beta"}, {"/p/a.bmp", "Alpha"}}}, {"aardvark", "1", {}}});
    CatalogueState.CurrentGroup = 1;
    FillGroupsList();
    // Sorting ignores letter case: aardvark comes before Zoo, although Z precedes a in byte order.
    EXPECT_EQ(captions(*form.GroupsList), (std::vector<std::string> {"aardvark", "Zoo"}));
    // So list position 0 holds group 2 and position 1 holds group 1, and the pictures are placed
    // the same way.
    EXPECT_EQ(numbers(*form.GroupsList), (std::vector<std::int32_t> {2, 1}));
    EXPECT_EQ(captions(*form.PicturesList), (std::vector<std::string> {"Alpha", "beta"}));
    EXPECT_EQ(numbers(*form.PicturesList), (std::vector<std::int32_t> {2, 1}));
    EXPECT_EQ(GroupNumberOfListItem(0), 2);
    EXPECT_EQ(PictureNumberOfListItem(0), 2);
    EXPECT_EQ(PictureNumberOfListItem(5), 0);   // no item there
    // With NumberOfPictures 0 no position names a picture, items or not.
    CatalogueState.NumberOfPictures = 0;
    EXPECT_EQ(PictureNumberOfListItem(0), 0);
}

TEST_F(CatalogueLists, SelectByCaptionIgnoresLetterCaseAndAMissingCaptionChangesNothing) {
    writeCatalogue({{"Group", "1", {{"/p/1.bmp", "Sunset"}, {"/p/2.bmp", "Dawn"}}}});
    CatalogueState.CurrentGroup = 1;
    FillGroupsList();
    Settings.Preview = false;   // this test is about the selection, not the drawing
    // An upper-case caption still finds Sunset. The selection sets CurrentPicture to its number
    // and shows its path in the first status panel.
    SelectByCaption(*form.PicturesList, "SUNSET", 1);
    ASSERT_NE(form.PicturesList->Selected(), nullptr);
    EXPECT_EQ(form.PicturesList->Selected()->Caption(), "Sunset");
    // The selected item is also given the focus.
    EXPECT_EQ(form.PicturesList->ItemFocused(), form.PicturesList->Selected());
    EXPECT_EQ(CatalogueState.CurrentPicture, 1);
    EXPECT_EQ(form.StatusBar1->Panel(0).Text(), "Filename: /p/1.bmp");

    // No item matches Noon, so the earlier selection stays and no second item is selected.
    SelectByCaption(*form.PicturesList, "Noon", 1);
    EXPECT_EQ(form.PicturesList->Selected()->Caption(), "Sunset");
    EXPECT_EQ(form.PicturesList->SelCount(), 1);
}

TEST_F(CatalogueLists, SelectByNumberSelectsOnlyNumbersInsideTheGroup) {
    writeCatalogue({{"Group", "1", numberedPictures(5)}, {"Second", "1", {}}});
    CatalogueState.CurrentGroup = 1;
    FillGroupsList();
    // Only numbers 1 to 5 name a picture of this group, so 0, 6 and -1 select nothing.
    for (std::int32_t outside : {0, 6, -1}) {
        SelectPicture(outside);
        EXPECT_EQ(form.PicturesList->Selected(), nullptr) << outside;
    }
    SelectPicture(4);
    ASSERT_NE(form.PicturesList->Selected(), nullptr);
    EXPECT_EQ(form.PicturesList->Selected()->Caption(), "Picture 4");
    SelectPicture(0);   // selects nothing more, clears nothing
    EXPECT_EQ(form.PicturesList->SelCount(), 1);
    SelectGroup(2);
    ASSERT_NE(form.GroupsList->Selected(), nullptr);
    EXPECT_EQ(form.GroupsList->Selected()->Caption(), "Second");
    // There are only two groups, so 3 changes nothing and Second stays selected.
    SelectGroup(3);
    EXPECT_EQ(form.GroupsList->Selected()->Caption(), "Second");
}

TEST_F(CatalogueLists, ARefillNotifiesNoHandlerAndLaterSelectionsFindTheFlagUp) {
    writeCatalogue({{"Group", "1", numberedPictures(3)}});
    CatalogueState.CurrentGroup = 1;
    FillGroupsList();
    SelectPicture(2);
    // Emptying the list drops the selection without a notice, so no handler runs on a
    // half-built list; the next selection finds the list ready.
    std::vector<bool> flagsSeen;
    // The handler records the flag at every change notice, during the refill and during the next
    // selection.
    form.PicturesList->OnChange = [&](TListItem*, TItemChange) { flagsSeen.push_back(PicturesListReady); };
    FillPicturesList(1);
    SelectPicture(1);
    form.PicturesList->OnChange = nullptr;
    ASSERT_FALSE(flagsSeen.empty());   // the selection and the focus
    // Every recorded notice saw the flag up. A notice arriving while the refill held the flag down
    // would add a false.
    EXPECT_EQ(flagsSeen, std::vector<bool>(flagsSeen.size(), true));
    EXPECT_TRUE(PicturesListReady);
}

TEST_F(CatalogueLists, ValuesOfTheWrongTypeReadAsAbsentWithoutStoppingTheFill) {
    writeCatalogue({{"Good", "1", numberedPictures(2)}, {"Bad", "1", numberedPictures(1)}});
    // A raw registry handle writes integer-typed values where the catalogue stores text.
    TRegistry raw;
    ASSERT_TRUE(raw.OpenKey(sectionKey("Group2"), false));
    raw.WriteInteger("Name", 7);
    raw.WriteInteger("PictureDesc1", 7);
    CatalogueState.CurrentGroup = 2;
    // The fill has to go on past the mistyped values without throwing.
    ASSERT_NO_THROW(FillGroupsList());
    EXPECT_EQ(form.GroupsList->Items().Count(), 2);
    // The group whose Name was written as an integer is listed with an empty caption.
    EXPECT_NE(form.GroupsList->FindCaption(0, "", false, true, false), nullptr);
    EXPECT_EQ(form.PicturesList->Items().Count(), 1);
    // Group 2 is current, and its only picture, whose description is mistyped, shows an empty
    // caption.
    EXPECT_EQ(form.PicturesList->Items()[0]->Caption(), "");
}

}  // namespace
}  // namespace parlune::test
