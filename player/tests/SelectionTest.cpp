// Settings load, catalogue tables, history and the selection rules of the player.
#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/windows/Windows.h"
#include "player/Cycling.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerShell.h"
#include "player/PlayerState.h"
#include "player/tests/PlayerTestSupport.h"

namespace parlune::player::test {
namespace {

// Fills the tables directly (no registry), for catalogues too big to write per test.
void loadInMemory(const std::vector<std::pair<int, bool>>& groups) {
    Settings.NumberOfGroups = static_cast<int>(groups.size());
    for (int g = 1; g <= static_cast<int>(groups.size()); ++g) {
        // Slot 1 of a group is its header: Detail holds the picture count as text and Flags 1
        // marks it enabled. Pictures fill slots 2 to n+1. For example, {{2, true}} gives header
        // "2"/1, then "/p/1-1.jpg" and "/p/1-2.jpg".
        PictureRecord* header = alloc_picture_slot(g, 1);
        header->Detail = std::to_string(groups[g - 1].first);
        header->Flags = groups[g - 1].second ? 1 : 0;
        for (int m = 1; m <= groups[g - 1].first; ++m)
            alloc_picture_slot(g, m + 1)->Text = "/p/" + std::to_string(g) + "-" + std::to_string(m) + ".jpg";
    }
    // Runs after all headers are written, since TotalPictures is recomputed from them.
    count_enabled_pictures();
}

// CycleHistory is used from index 1 up to HistoryCount, oldest first and newest last.
std::vector<std::uint32_t> history() {
    return {CycleHistory.begin() + 1, CycleHistory.begin() + 1 + HistoryCount};
}

using SettingsLoad = PlayerTest;
using Selection = PlayerTest;

// With no stored position the player sits before the first picture (0, 0), while the resume point
// is group 1, picture 1.
TEST_F(SettingsLoad, MissingWallPaperSectionStartsBeforeTheFirstPictureAndResumesAtOne) {
    writeCatalogue({numberedGroup("a", 3)});
    load_settings();
    EXPECT_EQ(PlayerGroup, 0);
    EXPECT_EQ(PlayerPicture, 0);
    EXPECT_EQ(ResumeGroup, 1);
    EXPECT_EQ(ResumePicture, 1);
    EXPECT_EQ(TotalPictures, 3);
}

// Only the exact text "True" starts the change timer. Other casings and an empty value leave its
// period at 0, which means stopped.
TEST_F(SettingsLoad, ChangeTimerStartsOnlyForExactlyTrue) {
    writeCatalogue({numberedGroup("a", 3)});
    for (const auto& [text, runs] : std::vector<std::pair<std::string, bool>>{
             {"TRUE", false}, {"true", false}, {"True", true}, {"", false}}) {
        setProperty("ChangeTimer", text);
        load_settings();
        EXPECT_EQ(change_timer_period() != 0, runs) << text;
    }
}

// First catalogue: a disabled group of four and an enabled empty group give no pictures, so
// neither hot keys nor the timer start even though all are switched on. Second: one enabled
// picture makes them start, but HotKeySuspend now reads "TRUE", not exactly "True", so only the
// other three ids are registered.
TEST_F(SettingsLoad, HotKeysAndTimerOnlyWithPicturesInEnabledGroups) {
    setProperty("ChangeTimer", "True");
    for (const char* name : {"HotKeyCycle", "HotKeySuspend", "HotKeyReverseCycle", "HotKeyFavouritesCycle"})
        setProperty(name, "True");
    writeCatalogue({numberedGroup("off", 4, false), Group{"empty", true, {}}});
    load_settings();
    EXPECT_EQ(TotalPictures, 0);
    EXPECT_TRUE(hotKeysRegistered.empty());
    EXPECT_EQ(change_timer_period(), 0u);

    writeCatalogue({numberedGroup("off", 4, false), numberedGroup("on", 1)});
    setProperty("HotKeySuspend", "TRUE");
    load_settings();
    EXPECT_EQ(TotalPictures, 1);
    EXPECT_EQ(hotKeysRegistered, (std::vector<int>{kHotKeyCycle, kHotKeyReverseCycle, kHotKeyFavouritesCycle}));
    EXPECT_EQ(change_timer_period(), kMinuteMs);
}

// With four pictures, a stored count of 3 is kept. A count of 4 (equal to the picture count), 9
// and -2 all load as an empty history.
TEST_F(SettingsLoad, StoredHistoryAtOrAbovePictureCountReadsEmpty) {
    writeCatalogue({numberedGroup("a", 4)});
    for (const auto& [cycled, expected] : std::vector<std::pair<int, int>>{{3, 3}, {4, 0}, {9, 0}, {-2, 0}}) {
        setValue("Data", "NumberCycled", std::to_string(cycled));
        for (int i = 1; i <= 3; ++i) setValue("Data", "CD" + std::to_string(i), std::to_string(i));
        load_settings();
        EXPECT_EQ(HistoryCount, expected) << cycled;
    }
}

// The 300-character path is cut to 254 and the 60-character description to 51. Display method 0x80
// makes the picture a favourite.
TEST_F(SettingsLoad, TextsAreCutToTheirFields) {
    Group group{"g", true, {{std::string(300, 'p'), std::string(60, 'd'), 0x80}}};
    writeCatalogue({group});
    load_settings();
    const PictureRecord* record = picture_record(1, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Text.size(), 254u);
    EXPECT_EQ(record->Detail, std::string(51, 'd'));
    ASSERT_EQ(FavouriteCount, 1);
}

// 400 favourites in a plus 102 in b make 502. The list stops at 501, so b's picture 101 (400 + 101
// = 501) is in and picture 102 is out.
TEST_F(SettingsLoad, AtMost501FavouritesAreListed) {
    Group a = numberedGroup("a", 400, true, 0x80);
    Group b = numberedGroup("b", 102, true, 0x80);
    writeCatalogue({a, b});
    load_settings();
    EXPECT_EQ(FavouriteCount, 501);
    bool has501st = false, has502nd = false;
    for (int p = 1; p <= FavouriteCount; ++p) {
        has501st |= FavouriteTable[p].group == 2 && FavouriteTable[p].picture == 101;
        has502nd |= FavouriteTable[p].group == 2 && FavouriteTable[p].picture == 102;
    }
    EXPECT_TRUE(has501st);
    EXPECT_FALSE(has502nd);
}

// FavouriteTable holds picture numbers, and a record sits one slot past its number because of the
// header. "Alpha" and "ALPHA" upper-case to the same key, so they keep their catalogue order, and
// "beta" follows.
TEST_F(SettingsLoad, FavouritesSortByUpperCasedNameKeepingEqualNamesInOrder) {
    writeCatalogue({Group{"g", true, {{"/b.bmp", "beta", 0x80}, {"/a1.bmp", "Alpha", 0x80}, {"/a2.bmp", "ALPHA", 0x80}}}});
    load_settings();
    ASSERT_EQ(FavouriteCount, 3);
    EXPECT_EQ(picture_record(1, FavouriteTable[1].picture + 1)->Detail, "Alpha");
    EXPECT_EQ(picture_record(1, FavouriteTable[2].picture + 1)->Detail, "ALPHA");
    EXPECT_EQ(picture_record(1, FavouriteTable[3].picture + 1)->Detail, "beta");
}

// While TransparentDesktopText is present, the stored colour 255 is kept. Deleting the whole
// Properties key and writing back only the colour makes the missing flag turn the colour white
// (0xFFFFFF).
TEST_F(SettingsLoad, MissingTransparentDesktopTextMakesTheIconTextWhite) {
    writeCatalogue({numberedGroup("a", 1)});
    setProperty("DesktopTextForeColour", "255");
    setProperty("TransparentDesktopText", "False");
    load_settings();
    EXPECT_EQ(Settings.DesktopTextForeColour, 255);
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Parlune\\Properties");
    setProperty("DesktopTextForeColour", "255");
    load_settings();
    EXPECT_EQ(Settings.DesktopTextForeColour, 0xFFFFFF);
}

// Leading spaces are skipped, an optional sign is taken, and digits are read up to the first
// non-digit. No digits gives 0, and values beyond 32 bits clamp to INT32_MAX or INT32_MIN.
TEST_F(SettingsLoad, IntegerRule) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
             {"12", 12}, {"  7x", 7}, {"-3", -3}, {"+4", 4}, {"abc", 0}, {"", 0}, {"99999999999", INT32_MAX},
             {"-99999999999", INT32_MIN}}) {
        EXPECT_EQ(text_to_int(text), value) << text;
    }
}

// A negative group count loads as no groups.
TEST_F(SettingsLoad, HostileValuesStayInsideTheTables) {
    setValue("Group Details", "NumberOfGroups", "-5");
    load_settings();
    EXPECT_EQ(Settings.NumberOfGroups, 0);
    EXPECT_EQ(TotalPictures, 0);

    setValue("Group Details", "NumberOfGroups", "2");
    setValue("Group1", "NumberOfPictures", "-7");
    setValue("Group1", "GroupEnabled", "1");
    setValue("Group2", "NumberOfPictures", "2");
    setValue("Group2", "GroupEnabled", "yes");  // not a number: disabled
    setValue("Group2", "PictureName1", std::string(600, 'x'));  // too long: reads as missing
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Parlune\\Group2", &key),
              ERROR_SUCCESS);
    const DWORD number = 0x00383231;  // its bytes spell "128", the favourite bit, when taken as text
    RegSetValueEx(key, "DisplayMethod2", REG_DWORD, reinterpret_cast<const std::uint8_t*>(&number), 4);
    RegCloseKey(key);
    // Group 1's negative picture count becomes 0, and group 2 is disabled because "yes" is not a
    // number. Its 600-character name reads as missing, and the REG_DWORD display method gives no
    // favourite.
    load_settings();
    EXPECT_EQ(group_picture_count(1), 0);
    EXPECT_FALSE(group_enabled(2));
    EXPECT_EQ(TotalPictures, 0);
    EXPECT_EQ(picture_record(2, 2)->Text, "");
    // A value that is not text reads as missing.
    EXPECT_EQ(FavouriteCount, 0);
}

TEST_F(SettingsLoad, FullSizeGroupsAndPicturesStayInTheirOwnRows) {
    // Group 250 with 400 pictures: the rows of the largest catalogue; a count above the
    // limits is not loaded beyond them.
    setValue("Group Details", "NumberOfGroups", "260");
    // Only groups 249 and 250 get pictures; the other groups have no NumberOfPictures and load as
    // empty. Group 250's 900 is capped at 400 and the group count at 250, so the total is 400 +
    // 400 = 800.
    setValue("Group249", "NumberOfPictures", "400");
    setValue("Group249", "GroupEnabled", "1");
    setValue("Group250", "NumberOfPictures", "900");
    setValue("Group250", "GroupEnabled", "1");
    setValue("Group249", "PictureName400", "/last-of-249.bmp");
    setValue("Group250", "PictureName1", "/first-of-250.bmp");
    setValue("Group250", "PictureName400", "/last.bmp");
    load_settings();
    EXPECT_EQ(Settings.NumberOfGroups, 250);
    EXPECT_EQ(TotalPictures, 800);
    EXPECT_EQ(picture_record(249, 401)->Text, "/last-of-249.bmp");
    EXPECT_EQ(picture_record(250, 2)->Text, "/first-of-250.bmp");
    EXPECT_EQ(picture_record(250, 401)->Text, "/last.bmp");
    // locate_picture maps a running number to group and picture: 800 is the last picture of group
    // 250, and 400 the last of group 249.
    locate_picture(800);
    EXPECT_EQ(PlayerGroup, 250);
    EXPECT_EQ(PlayerPicture, 400);
    locate_picture(400);
    EXPECT_EQ(PlayerGroup, 249);
    EXPECT_EQ(PlayerPicture, 400);
}

TEST_F(SettingsLoad, TheLargestCatalogueLoadsWhole) {
    std::vector<Group> groups;
    // 250 groups of 400 give 100,000 pictures. The odd groups are favourites, 125 × 400 = 50,000
    // of them, but only 501 are listed.
    for (int g = 1; g <= 250; ++g) {
        Group group{"g" + std::to_string(g), true, {}};
        for (int m = 1; m <= 400; ++m)
            group.pictures.push_back({"/p/" + std::to_string(g) + "/" + std::to_string(m) + ".jpg",
                                      "g" + std::to_string(g) + "- " + std::to_string(m), g % 2 ? 0x80 : 0});
        groups.push_back(std::move(group));
    }
    writeCatalogue(groups);
    load_settings();
    EXPECT_EQ(Settings.NumberOfGroups, 250);
    EXPECT_EQ(TotalPictures, 100000);
    EXPECT_EQ(FavouriteCount, 501);
    EXPECT_EQ(picture_record(250, 401)->Detail, "g250- 400");
    locate_picture(100000);
    EXPECT_EQ(PlayerGroup, 250);
    EXPECT_EQ(PlayerPicture, 400);
    EXPECT_EQ(current_picture_number(), 100000);
}

TEST_F(Selection, InOrderWrapsFromTheLastEnabledPictureToTheFirst) {
    // Groups of 2 (enabled), 3 (disabled) and 2 (enabled); picture 2 of group 3 is the last
    // enabled picture.
    loadInMemory({{2, true}, {3, false}, {2, true}});
    PlayerGroup = 3;
    PlayerPicture = 2;
    Settings.CycleMethod = cmCyclic;
    pick_next_picture();
    EXPECT_EQ(PlayerGroup, 1);
    EXPECT_EQ(PlayerPicture, 1);
    pick_next_picture();
    // From 1,1 the steps go to 1,2 and then straight to 3,1.
    pick_next_picture();
    // The disabled group 2 is stepped over.
    EXPECT_EQ(PlayerGroup, 3);
    EXPECT_EQ(PlayerPicture, 1);
}

TEST_F(Selection, PositionOutsideTheCatalogueStartsAtTheFirstPicture) {
    loadInMemory({{2, true}});
    // Each of these positions names no loaded picture: group 7, picture 9 of a group of two, zero
    // and a negative group. Each reads as running number 0 and steps to 1,1.
    for (const auto& [group, picture] : std::vector<std::pair<int, int>>{{7, 1}, {1, 9}, {0, 0}, {-1, 5}}) {
        PlayerGroup = group;
        PlayerPicture = picture;
        EXPECT_EQ(current_picture_number(), 0);
        pick_next_picture();
        EXPECT_EQ(PlayerGroup, 1);
        EXPECT_EQ(PlayerPicture, 1);
    }
}

TEST_F(Selection, RandomUsesThePrivateGenerator) {
    loadInMemory({{10, true}, {7, true}});
    Settings.CycleMethod = cmRandom;
    // Seeding RandomState lets the test replay the draw. State becomes state × 214013 + 2531011,
    // bits 16 to 30 give r in 0..32767, and the pick is floor(r / 32768 × 17) + 1 over the 10 + 7
    // pictures.
    RandomState = 42;
    std::uint32_t state = 42;
    for (int i = 0; i < 20; ++i) {
        state = state * 214013u + 2531011u;
        const int r = static_cast<int>((state >> 16) & 0x7FFF);
        const int expected = static_cast<int>(static_cast<double>(r) / 32768.0 * 17) + 1;
        pick_next_picture();
        EXPECT_EQ(current_picture_number(), expected);
    }
}

TEST_F(Selection, RandomWithoutRepeatsKeepsTheNewestHalfAndAvoidsIt) {
    // Five pictures with a fixed seed, so the first five picks are the same in every run.
    loadInMemory({{5, true}});
    Settings.CycleMethod = cmRandomCyclic;
    RandomState = 7;
    std::vector<std::uint32_t> shown;
    for (int i = 0; i < 5; ++i) {
        pick_next_picture();
        shown.push_back(static_cast<std::uint32_t>(current_picture_number()));
    }
    // The first four differ; the fifth entry halves the history to the newest three.
    ASSERT_EQ(HistoryCount, 3);
    EXPECT_EQ(history(), (std::vector<std::uint32_t>{shown[2], shown[3], shown[4]}));
    // Each later pick must differ from every number in the history as it stood just before that
    // pick.
    for (int i = 0; i < 50; ++i) {
        const auto before = history();
        pick_next_picture();
        const auto now = static_cast<std::uint32_t>(current_picture_number());
        EXPECT_EQ(std::count(before.begin(), before.end(), now), 0);
    }
}

TEST_F(Selection, RandomWithoutRepeatsEndsWhenEveryReachableNumberWasShown) {
    // 40,000 pictures: the draw reaches 32,768 of them. With all of those in the
    // history, the pick comes from the numbers the draw cannot reach.
    loadInMemory({{400, true}, {400, true}});
    // Groups 3 to 100 get only a header, since only counts matter here. Raising NumberOfGroups
    // before the recount brings the total to 100 × 400.
    for (int g = 3; g <= 100; ++g) {
        PictureRecord* header = alloc_picture_slot(g, 1);
        header->Detail = "400";
        header->Flags = 1;
    }
    Settings.NumberOfGroups = 100;
    count_enabled_pictures();
    ASSERT_EQ(TotalPictures, 40000);
    std::vector<bool> reachable(40001, false);
    // Marks every number the draw can give, r × 40000 / 32768 + 1 for each r, then puts them all
    // in the history. That is 32,768 entries, still fewer than the 40,000 pictures.
    for (int r = 0; r < 32768; ++r) reachable[static_cast<std::size_t>((static_cast<std::int64_t>(r) * 40000) / 32768 + 1)] = true;
    HistoryCount = 0;
    for (int v = 1; v <= 40000; ++v)
        if (reachable[static_cast<std::size_t>(v)]) CycleHistory[static_cast<std::size_t>(++HistoryCount)] = static_cast<std::uint32_t>(v);
    ASSERT_LT(HistoryCount, TotalPictures);
    Settings.CycleMethod = cmRandomCyclic;
    pick_next_picture();
    const int shown = current_picture_number();
    EXPECT_FALSE(reachable[static_cast<std::size_t>(shown)]) << shown;
}

TEST_F(Selection, HistoryHoldsRunningNumbersAbove16Bits) {
    // 250 × 400 = 100,000 running numbers, more than 16 bits hold.
    std::vector<std::pair<int, bool>> groups(250, {400, true});
    loadInMemory(groups);
    ASSERT_EQ(TotalPictures, 100000);
    push_history(70000);
    push_history(99999);
    EXPECT_EQ(history(), (std::vector<std::uint32_t>{70000, 99999}));
    // Reverse drops 99999 and shows 70000, the entry before it.
    reverse_cycle();
    EXPECT_EQ(current_picture_number(), 70000);
}

TEST_F(Selection, OnePictureKeepsNoHistoryAndTwoKeepTheLast) {
    loadInMemory({{1, true}});
    // With one picture, pushes are ignored and reverse has nothing to go back to, so the position
    // stays at 0.
    push_history(1);
    push_history(1);
    EXPECT_EQ(HistoryCount, 0);
    reverse_cycle();
    EXPECT_EQ(PlayerGroup, 0);

    // reset_player_state clears the previous tables before the new catalogue is loaded.
    reset_player_state();
    loadInMemory({{2, true}});
    push_history(1);
    // With two pictures the history keeps one entry, so pushing 2 drops 1.
    push_history(2);
    EXPECT_EQ(history(), (std::vector<std::uint32_t>{2}));
}

TEST_F(Selection, NoPicturesKeepsTheHistoryEmpty) {
    // The only group is disabled, so there are no pictures and nothing is recorded.
    loadInMemory({{3, false}});
    push_history(1);
    EXPECT_EQ(HistoryCount, 0);
}

TEST_F(Selection, ReverseDropsTheNewestAndShowsTheOneBefore) {
    loadInMemory({{6, true}});
    // With a single entry, reverse has no earlier picture and changes neither the history nor the
    // position.
    push_history(4);
    reverse_cycle();
    EXPECT_EQ(HistoryCount, 1);
    EXPECT_EQ(PlayerGroup, 0);
    // History is now 4, 2, 5. Reverse drops 5 and shows 2, leaving two entries and the reverse
    // tray icon.
    push_history(2);
    push_history(5);
    reverse_cycle();
    EXPECT_EQ(HistoryCount, 2);
    EXPECT_EQ(current_picture_number(), 2);
    EXPECT_EQ(TrayIconId, kIconReverse);
}

TEST_F(Selection, HistoryIsTrimmedWhenThePictureCountShrinks) {
    loadInMemory({{10, true}});
    // Six entries stay below half of ten pictures, so none are dropped as they are pushed.
    for (std::uint32_t v : {9u, 2u, 10u, 3u, 4u, 5u}) push_history(static_cast<std::int32_t>(v));
    loadInMemory({{4, true}});
    trim_history();
    // 9, 10 and 5 name no picture now; 2, 3 and 4 stay in their order.
    EXPECT_EQ(history(), (std::vector<std::uint32_t>{2, 3, 4}));
    loadInMemory({{3, true}});
    trim_history();
    // With three pictures 4 goes; 2 and 3 stay.
    EXPECT_EQ(history(), (std::vector<std::uint32_t>{2, 3}));
    loadInMemory({{4, true}});
    push_history(4);
    push_history(1);
    // Four entries for four pictures: the newest half stays.
    EXPECT_EQ(history(), (std::vector<std::uint32_t>{4, 1}));
}

TEST_F(Selection, FavouritesStepSkipsDisabledGroupsAndWraps) {
    // Favourites are (1,2), (2,1) and (3,3), where group 2 is disabled.
    loadInMemory({{3, true}, {3, false}, {3, true}});
    FavouriteCount = 3;
    FavouriteTable[1] = {1, 2};
    FavouriteTable[2] = {2, 1};
    FavouriteTable[3] = {3, 3};
    favourites_cycle();
    EXPECT_EQ(FavouriteCursor, 1);
    EXPECT_EQ(PlayerGroup, 1);
    EXPECT_EQ(PlayerPicture, 2);
    // The cursor skips entry 2 in the disabled group and lands on 3; the next step wraps past the
    // end back to 1.
    favourites_cycle();
    EXPECT_EQ(FavouriteCursor, 3);
    EXPECT_EQ(PlayerGroup, 3);
    favourites_cycle();
    EXPECT_EQ(FavouriteCursor, 1);
    EXPECT_EQ(TrayIconId, kIconFavourite);
}

TEST_F(Selection, FavouritesAllInDisabledGroupsChangeOnlyTheCursor) {
    loadInMemory({{3, true}, {3, false}});
    FavouriteCount = 2;
    FavouriteTable[1] = {2, 1};
    FavouriteTable[2] = {2, 2};
    PlayerGroup = 1;
    PlayerPicture = 3;
    // The cursor moves, but with no favourite in an enabled group the picture stays at 1,3 and
    // nothing enters the history.
    favourites_cycle();
    EXPECT_EQ(PlayerGroup, 1);
    EXPECT_EQ(PlayerPicture, 3);
    EXPECT_EQ(FavouriteCursor, 1);
    EXPECT_EQ(HistoryCount, 0);
}

TEST_F(Selection, FavouritesOnlyMakesEveryChangeAFavouriteStep) {
    loadInMemory({{5, true}});
    FavouriteCount = 1;
    FavouriteTable[1] = {1, 4};
    // Only the exact "True" sends change_now through the favourites step, which shows 1,4 again
    // and again. "true" falls back to the ordinary step, from 4 to 5.
    Settings.CycleFavouritesOnly = "True";
    change_now();
    EXPECT_EQ(PlayerPicture, 4);
    change_now();
    EXPECT_EQ(PlayerPicture, 4);
    Settings.CycleFavouritesOnly = "true";
    change_now();
    EXPECT_EQ(PlayerPicture, 5);
}

TEST_F(Selection, NothingChangesWhileTheConverterWorks) {
    createPlayerWindow();
    loadInMemory({{5, true}});
    FavouriteCount = 1;
    FavouriteTable[1] = {1, 3};
    push_history(1);
    push_history(2);
    PlayerGroup = 1;
    PlayerPicture = 2;
    WNDCLASS other;
    other.lpfnWndProc = DefWindowProc;
    other.lpszClassName = "TConvertForm";
    RegisterClass(&other);
    // A window of class TConvertForm with the converter's title is enough for the player to see
    // the converter as running.
    const HWND converter = CreateWindow("TConvertForm", kConverterTitle, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(converter, 0u);
    // All three steps do nothing while that window exists: the picture stays 2 and the history
    // keeps two entries.
    change_now();
    favourites_cycle();
    reverse_cycle();
    EXPECT_EQ(PlayerPicture, 2);
    EXPECT_EQ(HistoryCount, 2);
    // A favourite picked from the menu does not look for the converter.
    select_favourite(kFavouriteCommandBase + 1);
    EXPECT_EQ(PlayerPicture, 3);
    DestroyWindow(converter);
    // With the converter gone, change_now steps on from 3 to 4.
    change_now();
    EXPECT_EQ(PlayerPicture, 4);
}

TEST_F(Selection, TimerCountsDownAndPausesForAScreenSaver) {
    loadInMemory({{5, true}});
    // Interval 3 and countdown 3: two ticks bring the countdown to 1 without a change.
    Settings.ChangeInterval = 3;
    Countdown = 3;
    on_timer();
    on_timer();
    EXPECT_EQ(Countdown, 1);
    EXPECT_EQ(PlayerPicture, 0);
    screenSaver = true;
    Settings.DisableScreenSaver = "True";
    // A running screen saver with DisableScreenSaver exactly "True" makes the tick pause without
    // counting.
    on_timer();
    EXPECT_EQ(Countdown, 1);
    // "TRUE" does not match, so the tick counts on. Reaching the end shows picture 1 and reloads
    // the countdown from the interval.
    Settings.DisableScreenSaver = "TRUE";
    on_timer();
    EXPECT_EQ(Countdown, 3);
    EXPECT_EQ(PlayerPicture, 1);
}

TEST_F(Selection, NonPositiveIntervalChangesAtEveryTick) {
    loadInMemory({{5, true}});
    // An interval of zero or less, down to the smallest int, changes the picture at every tick.
    for (int interval : {0, -4, INT32_MIN}) {
        Settings.ChangeInterval = interval;
        Countdown = interval;
        const int before = current_picture_number();
        on_timer();
        EXPECT_NE(current_picture_number(), before) << interval;
    }
}

TEST_F(Selection, SuspendAndResumeKeepTheCountdown) {
    createPlayerWindow();
    loadInMemory({{5, true}});
    Settings.ChangeTimer = "True";
    Countdown = 4;
    // Suspending stops the timer (period 0) and shows the suspended icon. Resuming restarts it at
    // a minute with the countdown still at 4.
    start_change_timer(kMinuteMs);
    toggle_suspend();
    EXPECT_TRUE(Suspended);
    EXPECT_EQ(change_timer_period(), 0u);
    EXPECT_EQ(TrayIconId, kIconSuspended);
    toggle_suspend();
    EXPECT_EQ(change_timer_period(), kMinuteMs);
    EXPECT_EQ(Countdown, 4);
    EXPECT_EQ(TrayIconId, kIconNormal);
}

TEST_F(Selection, HotKeysRunTheirSteps) {
    loadInMemory({{5, true}});
    Settings.ChangeTimer = "True";
    Settings.ChangeInterval = 9;
    Countdown = 2;
    // A cycle hot key shows the next picture and, with ChangeTimer "True", reloads the countdown
    // to the interval of 9.
    on_hotkey(kHotKeyCycle);
    EXPECT_EQ(current_picture_number(), 1);
    EXPECT_EQ(Countdown, 9);
    // Cycling to 2 and then reversing goes back to 1.
    on_hotkey(kHotKeyCycle);
    on_hotkey(kHotKeyReverseCycle);
    EXPECT_EQ(current_picture_number(), 1);
    on_hotkey(kHotKeySuspend);
    EXPECT_TRUE(Suspended);
    // An id that matches no hot key is ignored, so the player stays suspended.
    on_hotkey(4711);
    EXPECT_TRUE(Suspended);
}

TEST_F(Selection, UnknownCycleMethodStepsInOrder) {
    loadInMemory({{3, true}});
    // Cycle method 17 matches no known method and steps in order, so two picks reach picture 2.
    Settings.CycleMethod = 17;
    pick_next_picture();
    pick_next_picture();
    EXPECT_EQ(current_picture_number(), 2);
}

}  // namespace
}  // namespace parlune::player::test
