// The player against the configuration program's catalogue format: what the
// configuration program writes with its accessors the player loads, and the favourite
// marks and positions the player saves the configuration program reads back.
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/SettingsStore.h"
#include "player/PlayerSettings.h"
#include "player/PlayerShell.h"
#include "player/PlayerState.h"
#include "player/tests/PlayerTestSupport.h"

namespace parlune::player::test {
namespace {

// Each test gets its own SettingsRegistry on HKEY_CURRENT_USER, made after the base set-up and
// dropped before the base tear-down.
class CatalogueFormat : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        SettingsRegistry = std::make_unique<TRegistry>();
        SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    }
    void TearDown() override {
        SettingsRegistry.reset();
        PlayerTest::TearDown();
    }
    // A group as the configuration program creates it and adds pictures to it.
    void addGroup(std::int32_t group, const std::string& name, const std::vector<Picture>& pictures, bool enabled = true) {
        // Record 1 is the group's header, holding its name, its picture count and its enabled
        // flag; picture m (counted from 0) goes to record m + 2, so the second picture lands in
        // record 3.
        PutCatalogueField(cfName, 1, group, Variant(name));
        PutCatalogueField(cfInfo, 1, group, Variant(static_cast<std::int32_t>(pictures.size())));
        PutCatalogueField(cfFlags, 1, group, Variant(enabled ? 1 : 0));
        for (std::size_t m = 0; m < pictures.size(); ++m) {
            const auto record = static_cast<std::int32_t>(m + 2);
            PutCatalogueField(cfName, record, group, Variant(pictures[m].path));
            PutCatalogueField(cfInfo, record, group, Variant(pictures[m].desc));
            PutCatalogueField(cfFlags, record, group, Variant(pictures[m].method));
        }
        // The count becomes the number of the group just added, so groups must be added in rising
        // order; after groups 1 and 2 it reads "2".
        SaveSetting("NumberOfGroups", "Group Details", std::to_string(group));
    }
    std::int32_t displayMethod(std::int32_t group, std::int32_t picture) {
        Variant value;
        // Picture p (counted from 1) sits one record past the header, so picture 2 is read from
        // record 3.
        GetCatalogueField(cfFlags, picture + 1, group, value);
        return value.asInteger();
    }
};

TEST_F(CatalogueFormat, WhatTheConfigurationProgramWritesIsLoaded) {
    // Hill's flags 0x80 | 1 = 0x81 load unchanged, and the 0x80 bit makes it the one favourite,
    // picture 2 of group 1; group 2 is disabled, so its picture is left out of TotalPictures.
    addGroup(1, "Holidays", {{"/p/beach.jpg", "Beach", 2}, {"/p/hill.bmp", "Hill", 0x80 | 1}});
    addGroup(2, "Off", {{"/p/x.jpg", "X", 0}}, false);
    load_settings();
    EXPECT_EQ(Settings.NumberOfGroups, 2);
    EXPECT_EQ(TotalPictures, 2);
    EXPECT_EQ(picture_record(1, 1)->Text, "Holidays");
    EXPECT_EQ(picture_record(1, 1)->Detail, "2");
    EXPECT_EQ(picture_record(1, 2)->Text, "/p/beach.jpg");
    EXPECT_EQ(picture_record(1, 3)->Detail, "Hill");
    EXPECT_EQ(picture_record(1, 3)->Flags, 0x81);
    EXPECT_FALSE(group_enabled(2));
    ASSERT_EQ(FavouriteCount, 1);
    EXPECT_EQ(FavouriteTable[1].picture, 2);
}

TEST_F(CatalogueFormat, SavedMarksAndPositionsAreWhatTheConfigurationProgramReads) {
    addGroup(1, "G", {{"/p/a.jpg", "A", 2}, {"/p/b.jpg", "B", 0x20 | 3}});
    load_settings();
    PlayerGroup = 1;
    PlayerPicture = 2;
    add_current_to_favourites();
    save_state();
    // Saving ORs the favourite bit into the marked picture's method and keeps its 0x20 | 3, giving
    // 0x80 | 0x20 | 3 = 0xA3; picture 1 keeps its 2.
    EXPECT_EQ(displayMethod(1, 2), 0x80 | 0x20 | 3);
    EXPECT_EQ(displayMethod(1, 1), 2);
    EXPECT_EQ(GetSetting("AppliedGroup", "WallPaper"), "1");
    EXPECT_EQ(GetSetting("AppliedPicture", "WallPaper"), "2");
    // A picture without "DisplayMethod<m>" loads as 0.
    PutCatalogueField(cfInfo, 1, 1, Variant(3));
    PutCatalogueField(cfName, 4, 1, Variant("/p/c.jpg"));
    load_settings();
    EXPECT_EQ(picture_record(1, 4)->Flags, 0);
    EXPECT_EQ(picture_record(1, 4)->Text, "/p/c.jpg");
}

}  // namespace
}  // namespace parlune::player::test
