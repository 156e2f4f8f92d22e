// The catalogue's registry format as the accessors write and read it: value names per
// record, integer and text conversions, absent values, and values left above the count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/tests/SettingsFixture.h"
#include "toolkit/sysutils/Exceptions.h"

namespace {

// Checks how PutCatalogueField and GetCatalogueField map a field selector, a record and a group
// onto values in a GroupN registry section, using the SettingsTest fixture's raw reads and writes
// to see what is really stored. Record 1 holds the group's own values (Name, NumberOfPictures,
// GroupEnabled), and record k+1 holds picture k's PictureNamek, PictureDesck and DisplayMethodk.
// Integers are stored as decimal text and converted back on read, where absent or malformed
// integers become 0. Invalid selectors, records and groups neither write nor read anything. Later
// tests cover the index tables, the two limits and the placement bits of a display method.
class CatalogueFormatTest : public SettingsTest {};

// One write: the selector, record and value passed to PutCatalogueField, and the value name and
// text expected afterwards in section Group7.
struct PutCase {
    TCatalogueField field;
    std::int32_t record;
    Variant value;
    const char* valueName;
    const char* stored;
};

TEST_F(CatalogueFormatTest, PutWritesTheNamedValueAsText) {
    const std::vector<PutCase> cases = {
        {cfName, 1, Variant("Holidays"), "Name", "Holidays"},
        {cfInfo, 1, Variant(12), "NumberOfPictures", "12"},
        {cfInfo, 1, Variant("7"), "NumberOfPictures", "7"},
        {cfFlags, 1, Variant(1), "GroupEnabled", "1"},
        {cfFlags, 1, Variant(0), "GroupEnabled", "0"},
        {cfName, 2, Variant("/pictures/a.bmp"), "PictureName1", "/pictures/a.bmp"},
        {cfInfo, 2, Variant("Beach"), "PictureDesc1", "Beach"},
        {cfInfo, 5, Variant(42), "PictureDesc4", "42"},
        {cfFlags, 3, Variant(136), "DisplayMethod2", "136"},
        {cfFlags, 401, Variant("35"), "DisplayMethod400", "35"},
    };
    // Every case writes to group 7 and some reuse a value name, so each is checked right after its
    // own write. The last case, record 401, is picture 400, the top of the range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueName);
        PutCatalogueField(c.field, c.record, 7, c.value);
        // rawRead gives nullopt for an absent value, so comparing against a wrapped string also
        // fails the case when nothing was written.
        EXPECT_EQ(rawRead("Group7", c.valueName), std::optional<std::string>(c.stored));
    }
}

TEST_F(CatalogueFormatTest, FavouriteAndSharpenCentredLandsInGroupSevenPictureTwo) {
    // Record 3 is picture 2, and the three flags together store as 136, the same text as the
    // DisplayMethod2 case above.
    PutCatalogueField(cfFlags, 3, 7, Variant(dmFavourite | dmSharpen | dmCentre));
    EXPECT_EQ(rawRead("Group7", "DisplayMethod2"), std::optional<std::string>("136"));
    Variant read;
    GetCatalogueField(cfFlags, 3, 7, read);
    ASSERT_TRUE(read.isInteger());
    EXPECT_EQ(read.asInteger(), 136);
    // placementOf keeps only the placement part, so the favourite and sharpen flags drop out and
    // dmCentre remains.
    EXPECT_EQ(placementOf(read.asInteger()), dmCentre);
}

TEST_F(CatalogueFormatTest, GroupSectionsAreNumberedWithoutLeadingZeros) {
    EXPECT_EQ(groupSection(1), "Group1");
    EXPECT_EQ(groupSection(10), "Group10");
    EXPECT_EQ(groupSection(250), "Group250");
    PutCatalogueField(cfName, 1, 10, Variant("Ten"));
    EXPECT_TRUE(sectionExists("Group10"));
    // Only the unpadded name is created, so a zero-padded lookup finds no section.
    EXPECT_FALSE(sectionExists("Group010"));
}

TEST_F(CatalogueFormatTest, AbsentValuesReadAsEmptyTextOrZero) {
    rawWrite("Group3", "Name", "Only a name");
    // Each Variant starts with a value of the other kind, to show that an absent value replaces
    // both the content and the type.
    Variant count("unchanged");
    GetCatalogueField(cfInfo, 1, 3, count);
    ASSERT_TRUE(count.isInteger());
    EXPECT_EQ(count.asInteger(), 0);

    Variant method("unchanged");
    GetCatalogueField(cfFlags, 2, 3, method);
    ASSERT_TRUE(method.isInteger());
    EXPECT_EQ(method.asInteger(), 0);

    Variant path(5);
    GetCatalogueField(cfName, 2, 3, path);
    ASSERT_TRUE(path.isText());
    EXPECT_EQ(path.asText(), "");

    // A group that was never written at all reads the same way and is not created.
    Variant missing(9);
    // Group 99 has no section, yet the read still yields integer 0 instead of leaving the 9 in
    // place.
    GetCatalogueField(cfInfo, 1, 99, missing);
    EXPECT_EQ(missing, Variant(0));
    EXPECT_FALSE(sectionExists("Group99"));
}

TEST_F(CatalogueFormatTest, IntegerReadsTakeAnythingButADecimalIntegerAsZero) {
    // Only an optional minus followed by decimal digits that fit in 32 bits converts. Surrounding
    // spaces, trailing letters, hex, fractions, overflow and a lone minus all give 0, both for the
    // count and for a display method.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"17", 17}, {"0", 0}, {"-3", -3}, {"", 0}, {"abc", 0}, {"12abc", 0}, {" 5", 0},
        {"5 ", 0}, {"0x10", 0}, {"1.5", 0}, {"99999999999", 0}, {"-", 0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        rawWrite("Group1", "NumberOfPictures", text);
        rawWrite("Group1", "DisplayMethod1", text);
        Variant count;
        GetCatalogueField(cfInfo, 1, 1, count);
        EXPECT_EQ(count, Variant(expected));
        Variant method;
        GetCatalogueField(cfFlags, 2, 1, method);
        EXPECT_EQ(method, Variant(expected));
    }
}

// GroupEnabled shares the cfFlags selector with display methods but, on record 1, reads back as
// text, so a non-numeric value such as yes comes back unchanged instead of becoming 0.
TEST_F(CatalogueFormatTest, GroupEnabledReadsBackAsText) {
    PutCatalogueField(cfFlags, 1, 2, Variant(1));
    Variant enabled;
    GetCatalogueField(cfFlags, 1, 2, enabled);
    ASSERT_TRUE(enabled.isText());
    EXPECT_EQ(enabled.asText(), "1");

    rawWrite("Group2", "GroupEnabled", "yes");
    GetCatalogueField(cfFlags, 1, 2, enabled);
    EXPECT_EQ(enabled, Variant("yes"));
}

TEST_F(CatalogueFormatTest, TextReadsReturnTheStoredTextUnchanged) {
    // A text field is not passed through the integer conversion, so the leading zero survives.
    rawWrite("Group4", "PictureDesc2", "017");
    Variant desc;
    GetCatalogueField(cfInfo, 3, 4, desc);
    EXPECT_EQ(desc, Variant("017"));
}

TEST_F(CatalogueFormatTest, UnknownSelectorsAndRecordsWriteAndReadNothing) {
    // Selector values 0 and 4 lie outside the known fields, and records or groups of 0 or below
    // are out of range. None of these writes may create a section.
    const auto bogus = static_cast<TCatalogueField>(4);
    PutCatalogueField(bogus, 1, 5, Variant("x"));
    PutCatalogueField(static_cast<TCatalogueField>(0), 2, 5, Variant("x"));
    PutCatalogueField(cfName, 0, 5, Variant("x"));
    PutCatalogueField(cfName, -4, 5, Variant("x"));
    PutCatalogueField(cfName, 1, 0, Variant("x"));
    PutCatalogueField(cfName, 1, -1, Variant("x"));
    EXPECT_FALSE(sectionExists("Group5"));
    EXPECT_FALSE(sectionExists("Group0"));
    EXPECT_FALSE(sectionExists("Group-1"));

    rawWrite("Group5", "Name", "Five");
    // Invalid reads leave the Variant as it was, unlike reads of absent values, which overwrite
    // it.
    Variant value("kept");
    GetCatalogueField(bogus, 1, 5, value);
    GetCatalogueField(cfName, 0, 5, value);
    GetCatalogueField(cfName, 1, 0, value);
    EXPECT_EQ(value, Variant("kept"));
}

TEST_F(CatalogueFormatTest, ANumberGivenAsTextThatIsNoNumberIsRefused) {
    rawWrite("Group6", "NumberOfPictures", "3");
    // Both integer fields refuse text that is not a number by throwing EConvertError before
    // writing, so the old count stays and no DisplayMethod1 value appears.
    EXPECT_THROW(PutCatalogueField(cfInfo, 1, 6, Variant("three")), EConvertError);
    EXPECT_THROW(PutCatalogueField(cfFlags, 2, 6, Variant("")), EConvertError);
    EXPECT_EQ(rawRead("Group6", "NumberOfPictures"), std::optional<std::string>("3"));
    EXPECT_EQ(rawRead("Group6", "DisplayMethod1"), std::nullopt);
}

// After removing pictures 2 and 3 of five, the kept ones sit at 1..3 and the old values
// at 4 and 5 stay in the key; a reader that stops at the count never sees them.
TEST_F(CatalogueFormatTest, ValuesAboveTheCountStayAndAreNotRead) {
    const int group = 8;
    PutCatalogueField(cfInfo, 1, group, Variant(5));
    // Records 2 to 6 hold pictures 1 to 5, and display method k makes each picture's values tell
    // apart after the move.
    for (int k = 1; k <= 5; ++k) {
        PutCatalogueField(cfName, k + 1, group, Variant("/p/" + std::to_string(k) + ".bmp"));
        PutCatalogueField(cfInfo, k + 1, group, Variant("pic " + std::to_string(k)));
        PutCatalogueField(cfFlags, k + 1, group, Variant(k));
    }
    // The removal rewrites the kept pictures (old 1, 4, 5) to positions 1..3.
    const int kept[] = {1, 4, 5};
    std::vector<std::string> names, descs;
    std::vector<std::int32_t> methods;
    // The kept values are gathered first and rewritten afterwards, with the k-th kept picture
    // going to record k+1.
    for (int old : kept) {
        Variant v;
        GetCatalogueField(cfName, old + 1, group, v);
        names.push_back(v.asText());
        GetCatalogueField(cfInfo, old + 1, group, v);
        descs.push_back(v.asText());
        GetCatalogueField(cfFlags, old + 1, group, v);
        methods.push_back(v.asInteger());
    }
    for (int k = 1; k <= 3; ++k) {
        PutCatalogueField(cfName, k + 1, group, Variant(names[k - 1]));
        PutCatalogueField(cfInfo, k + 1, group, Variant(descs[k - 1]));
        PutCatalogueField(cfFlags, k + 1, group, Variant(methods[k - 1]));
    }
    // Lowering the count is the only thing that hides old pictures 4 and 5; their values are not
    // deleted.
    PutCatalogueField(cfInfo, 1, group, Variant(3));

    Variant count;
    GetCatalogueField(cfInfo, 1, group, count);
    ASSERT_EQ(count.asInteger(), 3);
    std::vector<std::string> read;
    // Reading stops at the stored count, so it yields the three kept paths in their new order.
    for (int k = 1; k <= count.asInteger(); ++k) {
        Variant v;
        GetCatalogueField(cfName, k + 1, group, v);
        read.push_back(v.asText());
    }
    EXPECT_EQ(read, (std::vector<std::string> {"/p/1.bmp", "/p/4.bmp", "/p/5.bmp"}));
    // Nothing new was written at positions 4 and 5, so they still hold the values of old pictures
    // 4 and 5.
    EXPECT_EQ(rawRead("Group8", "PictureName4"), std::optional<std::string>("/p/4.bmp"));
    EXPECT_EQ(rawRead("Group8", "PictureName5"), std::optional<std::string>("/p/5.bmp"));
    EXPECT_EQ(rawRead("Group8", "DisplayMethod5"), std::optional<std::string>("5"));
}

TEST_F(CatalogueFormatTest, ValueNamesIgnoreLetterCaseOnRead) {
    // The value name is stored in lower case, and the read with the usual spelling still finds it.
    rawWrite("Group1", "picturename1", "/lower/case.bmp");
    Variant v;
    GetCatalogueField(cfName, 2, 1, v);
    EXPECT_EQ(v, Variant("/lower/case.bmp"));
}

TEST(CatalogueLimits, IndexTablesStartAsIdentityUpToTheLimit) {
    // The -1 fill shows that InitIndexTables rewrites every entry instead of relying on earlier
    // contents.
    PictureIndexTable.fill(-1);
    InitIndexTables();
    for (const TIndexTable* table : {&PictureIndexTable, &GroupIndexTable, &FavouriteIndexTable}) {
        for (std::size_t k = 0; k < IndexTableSize; ++k) {
            // Each of the three tables maps k to k for every k up to MaxPicturesPerGroup, index 0
            // included, and holds 0 in every entry above it.
            const std::int32_t expected = k <= static_cast<std::size_t>(MaxPicturesPerGroup) ? static_cast<std::int32_t>(k) : 0;
            ASSERT_EQ((*table)[k], expected) << k;
        }
    }
    EXPECT_EQ(MaxPicturesPerGroup, 400);
    EXPECT_EQ(MaxGroups, 250);
}

TEST(CatalogueDisplayMethod, PlacementIsTheLowThreeBits) {
    EXPECT_EQ(placementOf(136), dmCentre);
    // placementOf keeps only the low three bits, so the higher bits in 136, 0xA3 and 0x41 do not
    // change the result, and 7, with all three bits set, comes back whole.
    EXPECT_EQ(placementOf(0x80 | 0x20 | 3), dmRatioStretch);
    EXPECT_EQ(placementOf(0x41), dmTile);
    EXPECT_EQ(placementOf(7), 7);
    // dmEffectMask covers bits 3 to 5, just above the three placement bits, so the two parts do
    // not overlap.
    EXPECT_EQ(dmEffectMask, 0x38);
}

}  // namespace
