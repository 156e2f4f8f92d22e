// Reading the conversion request: matrices, defaults, strict divisors, filter codes.
#include <gtest/gtest.h>

#include "catalogue/SettingsNames.h"
#include "convert/program/ConvertJob.h"
#include "convert/program/tests/EmptySettings.h"
#include "toolkit/registry/TRegistry.h"

namespace {

// Opens the named section under the settings root, creating it when missing, and stores every pair
// as a text value. An ASSERT inside this void helper only returns from the helper, so if the open
// fails the test goes on without these values.
void writeValues(const char* section, std::initializer_list<std::pair<const char*, const char*>> values) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\" + section, true));
    for (const auto& [name, text] : values) registry.WriteString(name, text);
}

// Both ten-cell matrices are written with a negative cell, a zero divisor and one unparsable cell
// ("x" as the second soften cell). The reading test can then check that each cell lands in its
// place and that the bad cell becomes 0 instead of failing the read.
void writeMatrices() {
    writeValues("Properties", {{"SharpenFilter1", "1"}, {"SharpenFilter2", "2"}, {"SharpenFilter3", "3"},
                               {"SharpenFilter4", "4"}, {"SharpenFilter5", "5"}, {"SharpenFilter6", "6"},
                               {"SharpenFilter7", "7"}, {"SharpenFilter8", "8"}, {"SharpenFilter9", "-9"},
                               {"SharpenFilter10", "3"}, {"SoftenFilter1", "11"}, {"SoftenFilter2", "x"},
                               {"SoftenFilter3", "13"}, {"SoftenFilter4", "14"}, {"SoftenFilter5", "15"},
                               {"SoftenFilter6", "16"}, {"SoftenFilter7", "17"}, {"SoftenFilter8", "18"},
                               {"SoftenFilter9", "19"}, {"SoftenFilter10", "0"}});
}

// A fresh registry object on each call, so the read sees whatever the helpers wrote just before
// it.
TConvertJob read() {
    TRegistry registry;
    return ReadConvertJob(registry);
}

class ConvertJob : public ::testing::Test {
    convert_test::EmptySettings settings;
};

TEST_F(ConvertJob, ReadsTheMatricesCellByCellWithBadCellsAsZero) {
    writeMatrices();
    const TConvertJob job = read();
    EXPECT_EQ(job.Sharpen, (TFilterMatrix{{1, 2, 3, 4, 5, 6, 7, 8, -9, 3}}));
    EXPECT_EQ(job.Soften, (TFilterMatrix{{11, 0, 13, 14, 15, 16, 17, 18, 19, 0}}));
}

// Only SharpenFilter1 and the two tenth cells are stored. With SoftenFilter1 absent, neither
// matrix is read, so the stored 7 and both divisors of 2 are ignored and the settings defaults
// stay.
TEST_F(ConvertJob, WithoutEitherFirstCellBothMatricesKeepTheSettingsDefaults) {
    writeValues("Properties", {{"SharpenFilter1", "7"}, {"SharpenFilter10", "2"}, {"SoftenFilter10", "2"}});
    const TConvertJob job = read();
    EXPECT_EQ(job.Sharpen, (TFilterMatrix{{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}}));
    EXPECT_EQ(job.Soften, (TFilterMatrix{{1, 1, 1, 1, 1, 1, 1, 1, 1, 9}}));
}

// Each pass writes the full matrices again, then replaces or deletes the soften divisor. A bad
// cell would become 0, but a divisor that is absent, fractional, a word, or has a leading space ("
// 2") throws EConvertError.
TEST_F(ConvertJob, ADivisorThatIsMissingOrNotAnIntegerFailsTheRead) {
    for (const char* divisor : {"", "3.5", "nine", " 2"}) {
        writeMatrices();
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\Properties", false));
        if (*divisor) registry.WriteString("SoftenFilter10", divisor);
        else registry.DeleteValue("SoftenFilter10");
        EXPECT_THROW(read(), EConvertError) << "divisor '" << divisor << "'";
    }
}

// An integer value where text is read makes the read throw the registry's own exception, not
// EConvertError.
TEST_F(ConvertJob, AValueThatIsNotTextFailsTheRead) {
    writeValues("Data", {{"FromFileName", "/tmp/a.bmp"}});
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\Data", false));
    registry.WriteInteger("EffectType", 1);
    EXPECT_THROW(read(), ERegistryException);
}

// The source is stored as "FromFilename", yet it arrives in FromFileName, so value names match
// without regard to case. Likewise "true" in lower case is enough for eightBitJpeg.
TEST_F(ConvertJob, ReadsTheRequestWithItsDefaults) {
    writeValues("Data", {{"FromFilename", "/pictures/Sunset.Jpg"}, {"ToFileName", "/out/parlune.bmp"},
                         {"EffectType", "57"}, {"NewWidth", "800"}, {"NewHeight", "600"},
                         {"BitMapObjectHandle", "1234"}, {"MaintainAspectRatio", "1"}});
    writeValues("Properties", {{"ConvertTo8Bit", "true"}});
    const TConvertJob job = read();
    EXPECT_EQ(job.FromFileName, "/pictures/Sunset.Jpg");
    EXPECT_EQ(job.ToFileName, "/out/parlune.bmp");
    EXPECT_EQ(job.Effects, 57);
    EXPECT_TRUE(job.has(etResize) && job.has(etSharpen) && job.has(etSoften) && job.has(etGreyScale));
    EXPECT_EQ(job.NewWidth, 800);
    EXPECT_EQ(job.Filter, rfTriangle);  // "FilterType" missing
    EXPECT_EQ(job.CompletionWindow, 1234u);
    EXPECT_TRUE(job.KeepAspect);
    EXPECT_TRUE(job.eightBitJpeg());
    EXPECT_EQ(job.Suffix, "JPG");
    EXPECT_FALSE(job.usesPictureBox());  // effects keep a JPEG off the picture box
}

// Each value must parse whole, or its default is used: "1x" gives no effects, "five" the triangle
// filter, and a negative handle 0. For the aspect flag, "True" does not count as set.
TEST_F(ConvertJob, NumbersThatAreNotNumbersTakeTheirDefaults) {
    writeValues("Data", {{"EffectType", "1x"}, {"FilterType", "five"}, {"BitMapObjectHandle", "-5"},
                         {"MaintainAspectRatio", "True"}});
    const TConvertJob job = read();
    EXPECT_EQ(job.Effects, 0);
    EXPECT_EQ(job.Filter, rfTriangle);
    EXPECT_EQ(job.CompletionWindow, 0u);
    EXPECT_FALSE(job.KeepAspect);
}

// Values stored under Properties are never taken as the request; only the Data section supplies
// it.
TEST_F(ConvertJob, WithoutADataSectionNothingIsRequested) {
    writeValues("Properties", {{"EffectType", "1"}, {"FromFileName", "/x.bmp"}});
    const TConvertJob job = read();
    EXPECT_EQ(job.Effects, 0);
    EXPECT_EQ(job.FromFileName, "");
    EXPECT_EQ(job.Filter, rfTriangle);
}

// Codes 1 to 6 pick the six filters in table order. Zero, negatives and anything above 6,
// including 256 and 261, give rfNone.
TEST_F(ConvertJob, FilterCodesOutsideTheTableAreAPlainStretch) {
    const std::pair<int, TResampleFilter> cases[] = {
        {0, rfNone}, {1, rfTriangle}, {2, rfHermite}, {3, rfBell}, {4, rfBSpline},
        {5, rfLanczos3}, {6, rfMitchell}, {7, rfNone}, {-1, rfNone}, {256, rfNone}, {261, rfNone}};
    for (const auto& [code, filter] : cases) EXPECT_EQ(FilterFromCode(code), filter) << code;
}

// Only the last three characters count, so ".jpeg" gives "PEG" and a double extension gives the
// outer one. A shorter path is upper-cased whole ("ab" gives "AB"), and an empty one stays empty.
TEST_F(ConvertJob, TheSuffixIsTheLastThreeCharactersUpperCased) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/photo.jpg", "JPG"}, {"/a/photo.JPG", "JPG"}, {"/a/photo.jpeg", "PEG"}, {"/a/b.Bmp", "BMP"},
        {"ab", "AB"}, {"", ""}, {"/a/pic.jpg.bmp", "BMP"}};
    for (const auto& [path, suffix] : cases) EXPECT_EQ(SourceSuffix(path), suffix) << path;
}

// The picture box needs both the suffix "JPG" and no effect bit set at all.
TEST_F(ConvertJob, OnlyAPlainJpgGoesThroughThePictureBox) {
    TConvertJob job;
    job.Suffix = "JPG";
    EXPECT_TRUE(job.usesPictureBox());
    job.Effects = 0x40;  // a bit nobody reads still counts
    EXPECT_FALSE(job.usesPictureBox());
    job.Effects = 0;
    job.Suffix = "PEG";
    EXPECT_FALSE(job.usesPictureBox());
}

// ReadCompletionWindow reads only BitMapObjectHandle, so the window can still be answered when the
// full read throws on the integer FromFileName.
TEST_F(ConvertJob, TheCompletionWindowIsReadOnItsOwn) {
    writeValues("Data", {{"BitMapObjectHandle", "77"}, {"EffectType", "1"}});
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(std::string("\\") + parlune::names::kSettingsRoot + "\\Data", false));
    registry.WriteInteger("FromFileName", 5);  // the rest of the request cannot be read
    EXPECT_EQ(ReadCompletionWindow(registry), 77u);
    TRegistry fresh;
    EXPECT_THROW(ReadConvertJob(fresh), ERegistryException);
}

}  // namespace
