// The converter end to end: the real program serves requests written into this test's
// registry, on a 1024 x 768 screen, and answers a window of this test.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/program/tests/ConverterHarness.h"
#include "convert/program/tests/EmptySettings.h"
#include "imaging/view/ImageKit.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/tests/TextFonts.h"
#include "toolkit/registry/TRegistry.h"

namespace {

namespace fs = std::filesystem;
using namespace convert_test;

// The same matrices the settings defaults give: a sharpen kernel with centre 5 over divisor 1, and
// a soften kernel of nine ones over divisor 9.
const Values kDefaultMatrices = {
    {"SharpenFilter1", "0"}, {"SharpenFilter2", "-1"}, {"SharpenFilter3", "0"}, {"SharpenFilter4", "-1"},
    {"SharpenFilter5", "5"}, {"SharpenFilter6", "-1"}, {"SharpenFilter7", "0"}, {"SharpenFilter8", "-1"},
    {"SharpenFilter9", "0"}, {"SharpenFilter10", "1"}, {"SoftenFilter1", "1"},  {"SoftenFilter2", "1"},
    {"SoftenFilter3", "1"},  {"SoftenFilter4", "1"},   {"SoftenFilter5", "1"}, {"SoftenFilter6", "1"},
    {"SoftenFilter7", "1"},  {"SoftenFilter8", "1"},   {"SoftenFilter9", "1"}, {"SoftenFilter10", "9"}};

// Every test gets a fresh "run" folder, a target parlune.bmp inside it, and a receiver window
// whose handle is written into each request.
class ConverterRun : public ::testing::Test {
protected:
    // The request as the settings program writes it, with the given values on top.
    void request(const fs::path& source, const Values& data = {}, const Values& properties = kDefaultMatrices) {
        // The base request resizes to the 1024 x 768 screen with filter code 1, the triangle
        // filter. Because EffectType is 0, nothing is done unless a test overrides it.
        Values values = {{"Complete", "False"},
                         {"FromFileName", source.string()},
                         {"ToFileName", target.string()},
                         {"EffectType", "0"},
                         {"NewWidth", "1024"},
                         {"NewHeight", "768"},
                         {"FilterType", "1"},
                         {"BitMapObjectHandle", std::to_string(receiver.Handle())},
                         {"MaintainAspectRatio", "0"}};
        // Overrides replace base values by name. writeSection only adds or overwrites and never
        // removes, so a value left by an earlier request in the same test stays unless it is
        // deleted.
        for (const auto& [name, text] : data) values[name] = text;
        writeSection("Data", values);
        writeSection("Properties", properties);
    }

    // Runs the program and checks the completion signal, which every run must give.
    void convert() {
        // The converter is destroyed at the end of this scope. Every run, failed or not, must exit
        // 0, set Complete to "True" and post exactly one command.
        Converter converter;
        const auto code = converter.run();
        ASSERT_TRUE(code.has_value()) << "the converter did not end";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(readComplete(), std::optional<std::string>("True"));
        EXPECT_EQ(receiver.takeApplyCommands(), 1) << "command 40 to the named window";
    }

    TBitmap output() {
        auto bitmap = loadBitmap(target);
        // Records a non-fatal failure and returns an empty bitmap, so the test continues and fails
        // on its size checks.
        if (!bitmap) ADD_FAILURE() << "no bitmap was written";
        return bitmap ? *bitmap : TBitmap();
    }

    // No file left beside the target but the sources given.
    void expectNoStrayFiles(std::size_t expected) {
        std::size_t count = 0;
        // Counts every entry in the folder, including the target, subfolders and links.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
        EXPECT_EQ(count, expected);
    }

    EmptySettings settings;
    fs::path folder = parlune::test::freshFolder("run");
    fs::path target = folder / "parlune.bmp";
    Receiver receiver;
};

TEST_F(ConverterRun, APlainJpgGoesThroughThePictureBoxAtItsOwnSizeIn8Or24Bits) {
    struct Case {
        const char* name;
        std::optional<const char*> convertTo8Bit;
        TPixelFormat format;
    };
    // "True" in any case gives 8 bits. "False", an absent value and "yes" give 24. The size stays
    // 64 x 48 because EffectType 0 requests no resize.
    const Case cases[] = {
        {"photo.jpg", "True", pf8bit},  {"photo.JPG", "true", pf8bit},    {"photo.jpg", "TRUE", pf8bit},
        {"photo.JPG", "False", pf24bit}, {"photo.jpg", std::nullopt, pf24bit}, {"photo.jpg", "yes", pf24bit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ConvertTo8Bit=" + c.convertTo8Bit.value_or("<absent>"));
        const auto source = copyFixture("photo.jpg", folder, c.name);
        Values properties = kDefaultMatrices;
        // The absent case must delete the value, because the request only overwrites and would
        // keep the previous case's "TRUE".
        if (c.convertTo8Bit) properties["ConvertTo8Bit"] = *c.convertTo8Bit;
        else deleteValue("Properties", "ConvertTo8Bit");
        request(source, {{"MaintainAspectRatio", "1"}}, properties);
        convert();
        const TBitmap bitmap = output();
        EXPECT_EQ(bitmap.Width(), 64);
        EXPECT_EQ(bitmap.Height(), 48);
        EXPECT_EQ(bitmap.PixelFormat(), c.format);
        // Removing both files gives the next case a clean folder, so output cannot pick up an
        // older target.
        fs::remove(target);
        fs::remove(source);
    }
}

// The ".jpeg" name gives the suffix "PEG", so the picture box is skipped, ConvertTo8Bit has no
// effect, and the output is 24-bit.
TEST_F(ConverterRun, AJpegNamedJpegGoesThroughTheImageComponentAt24Bits) {
    const auto source = copyFixture("photo.jpg", folder, "photo.jpeg");
    request(source, {}, [] {
        Values p = kDefaultMatrices;
        p["ConvertTo8Bit"] = "True";
        return p;
    }());
    convert();
    const TBitmap bitmap = output();
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 48);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
}

TEST_F(ConverterRun, EveryFormatIsWrittenAtItsOwnSizeWithoutEffects) {
    struct Case {
        const char* fixture;
        const char* name;
        int width, height;
    };
    // Without effects, the requested 1024 x 768 is ignored. The 101 x 51 metafile fixture comes
    // out at 100 x 50.
    const Case cases[] = {
        {"convert/lzw.tif", "picture.tif", 64, 48},     {"convert/lzw.tif", "picture.TIFF", 64, 48},
        {"convert/picture.gif", "picture.gif", 64, 48}, {"convert/picture.pcx", "picture.PCX", 64, 48},
        {"imageio/mono.tif", "mono.tif", 10, 2},        {"imageio/size101x51.wmf", "clip.wmf", 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = folder / c.name;
        std::filesystem::copy_file(parlune::test::fixture(c.fixture), source, fs::copy_options::overwrite_existing);
        request(source);
        convert();
        const TBitmap bitmap = output();
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        fs::remove(target);
        fs::remove(source);
    }
}

TEST_F(ConverterRun, AMetafileIsDrawnOnlyInsideItsClipPath) {
    // A circle clipped to a square: the corners of the circle outside the square stay as
    // the paper the drawing is made on, white.
    const auto source = folder / "clipped.emf";
    fs::copy_file(parlune::test::fixture("metafile/clip-path.emf"), source);
    request(source);
    convert();
    TBitmap bitmap = output();
    ASSERT_EQ(bitmap.Width(), 99);
    ASSERT_EQ(bitmap.Height(), 59);
    EXPECT_EQ(bitmap.Canvas().Pixels(50, 30), clRed);
    EXPECT_EQ(bitmap.Canvas().Pixels(31, 11), clRed);
    EXPECT_EQ(bitmap.Canvas().Pixels(25, 30), clWhite);
    EXPECT_EQ(bitmap.Canvas().Pixels(50, 5), clWhite);
}

TEST_F(ConverterRun, AMetafileWithTextConvertsWithItsText) {
    // The expected ink positions depend on font metrics, so the test only runs when Arial resolves
    // to the metric-compatible family.
    if (parlune::test::matchedFamily("Arial") != "Liberation Sans")
        GTEST_SKIP() << "the metric-compatible fonts (fonts-liberation2) are not installed";
    // The 200 x 120 text fixture: its bold 20 px heading at (10, 10) and its blue caption
    // centred on x 100 with the baseline at y 70 (the picture is one pixel smaller).
    const auto source = folder / "labels.wmf";
    std::filesystem::copy_file(parlune::test::fixture("metafile/text.wmf"), source, fs::copy_options::overwrite_existing);
    request(source);
    convert();
    TBitmap bitmap = output();
    ASSERT_EQ(bitmap.Width(), 199);
    ASSERT_EQ(bitmap.Height(), 119);
    // The bounding box of black ink inside the heading's area is checked against the fixture's
    // coordinates within two pixels.
    const auto heading = parlune::test::inkOf(bitmap, clBlack, Rect(0, 0, 110, 40));
    ASSERT_TRUE(heading.has_value()) << "no heading";
    EXPECT_NEAR(heading->left, 11, 2);
    EXPECT_NEAR(heading->top, 14, 2);
    EXPECT_NEAR(heading->right, 88, 2);
    EXPECT_NEAR(heading->bottom, 32, 2);
    const auto caption = parlune::test::inkOf(bitmap, clBlue, Rect(0, 40, 199, 80));
    ASSERT_TRUE(caption.has_value()) << "no caption";
    EXPECT_NEAR((caption->left + caption->right) / 2.0, 100, 2);
    EXPECT_NEAR(caption->bottom, 69, 1);
    // The file has no page background: around its labels the picture is white paper.
    for (const auto& [x, y] : {std::pair{2, 2}, {196, 116}, {150, 100}})
        EXPECT_EQ(bitmap.Canvas().Pixels(x, y), clWhite) << x << "," << y;
}

// With EffectType 1 and no aspect flag, the requested 10 x 20 is ignored and the output fills the
// screen.
TEST_F(ConverterRun, ResizingWithoutTheAspectFlagFillsTheScreenWhateverTheRequestedSize) {
    const auto source = folder / "wide.bmp";
    saveBitmap(pattern(100, 50), source);
    request(source, {{"EffectType", "1"}, {"NewWidth", "10"}, {"NewHeight", "20"}});
    convert();
    const TBitmap bitmap = output();
    EXPECT_EQ(bitmap.Width(), 1024);
    EXPECT_EQ(bitmap.Height(), 768);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
}

TEST_F(ConverterRun, KeepingTheAspectGivesTheWorkedExamplesSizes) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // 1600 x 1200 scales by 0.64 to 1024 x 768, and 400 x 800 is limited by its height to 384 x
    // 768. 3000 x 1000 is expected at 1023 x 341, one column short of the screen width. Filter
    // code 0 keeps the stretch plain.
    for (const Case c : {Case{1600, 1200, 1024, 768}, Case{400, 800, 384, 768}, Case{3000, 1000, 1023, 341}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto source = folder / "picture.bmp";
        saveBitmap(pattern(c.width, c.height), source);
        request(source, {{"EffectType", "1"}, {"MaintainAspectRatio", "1"}, {"FilterType", "0"}});
        convert();
        const TBitmap bitmap = output();
        EXPECT_EQ(bitmap.Width(), c.expectedWidth);
        EXPECT_EQ(bitmap.Height(), c.expectedHeight);
    }
}

TEST_F(ConverterRun, APictureThatFitsToNothingWritesNoFileAndLeavesTheOldOne) {
    const auto source = folder / "line.bmp";
    // 2000 x 1 fitted to a width of 1024 would be about half a pixel high, so it fits to nothing.
    saveBitmap(pattern(2000, 1), source);
    std::ofstream(target) << "old";
    request(source, {{"EffectType", "1"}, {"MaintainAspectRatio", "1"}});
    convert();
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    // Two entries: the source and the untouched old target, with no temporary file left.
    expectNoStrayFiles(2);
}

TEST_F(ConverterRun, WithoutResizingAPictureThatWouldFitToNothingIsStillWritten) {
    // The fit is worked out whenever the aspect flag is set, but only a resize uses it.
    const auto source = folder / "line.bmp";
    const TBitmap line = pattern(2000, 1);
    saveBitmap(line, source);
    request(source, {{"EffectType", "32"}, {"MaintainAspectRatio", "1"}});
    convert();
    const TBitmap bitmap = output();
    EXPECT_EQ(bitmap.Width(), 2000);
    EXPECT_EQ(bitmap.Height(), 1);
}

TEST_F(ConverterRun, AMissingFilterIsTheTriangleAndZeroOrAnUnknownCodeAPlainStretch) {
    // Black beside white, stretched across the screen: the triangle filter blends them.
    TBitmap twoPixels;
    twoPixels.SetPixelFormat(pf24bit);
    twoPixels.SetSize(2, 1);
    // Only the second pixel's three bytes are set to 255; the first is left as SetSize made it.
    std::fill_n(twoPixels.ScanLine(0) + 3, 3, 255);
    const auto source = folder / "two.bmp";
    saveBitmap(twoPixels, source);

    request(source, {{"EffectType", "1"}});
    // Deleted after request, because request always writes FilterType 1.
    deleteValue("Data", "FilterType");
    convert();
    const TBitmap triangle = output();
    ASSERT_EQ(triangle.Width(), 1024);
    // The first channel of pixel 256 on row 400 must fall between the two inputs to show blending.
    const int blended = triangle.ScanLine(400)[3 * 256];
    EXPECT_GT(blended, 100);
    EXPECT_LT(blended, 155);

    std::optional<TBitmap> plain;
    for (const char* code : {"0", "9", "-1"}) {
        SCOPED_TRACE(std::string("FilterType ") + code);
        request(source, {{"EffectType", "1"}, {"FilterType", code}});
        convert();
        const TBitmap stretched = output();
        ASSERT_EQ(stretched.Width(), 1024);
        ASSERT_EQ(stretched.Height(), 768);
        EXPECT_EQ(stretched.PixelFormat(), pf24bit);
        // Every 31st pixel of row 400 is sampled; a plain stretch must give only pure 0 or 255.
        for (int x = 0; x < 1024; x += 31) {
            const int value = stretched.ScanLine(400)[3 * x];
            EXPECT_TRUE(value == 0 || value == 255) << "x " << x << ": " << value;
        }
        // The first plain result is kept, and each later code must give exactly the same pixels.
        if (plain) {
            EXPECT_TRUE(samePixels(*plain, stretched));
        } else {
            plain = stretched;
        }
    }
}

// What the image component gives for the same steps in this process.
TBitmap expectedPipeline(const fs::path& source, const std::vector<std::function<void(TImageKit&)>>& steps) {
    // Auto-undo is off, and the steps run in the order given.
    TImageKit kit;
    kit.SetAutoUndo(false);
    kit.LoadFromFile(source.string());
    for (const auto& step : steps) step(kit);
    return kit.Bitmap();
}

TEST_F(ConverterRun, Effect57SharpensSoftensGreysAndThenResizes) {
    const auto source = folder / "pattern.bmp";
    saveBitmap(pattern(40, 30), source);
    request(source, {{"EffectType", "57"}, {"FilterType", "1"}});
    convert();
    const TBitmap converted = output();

    const TFilterMatrix sharpen{{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}};
    const TFilterMatrix soften{{1, 1, 1, 1, 1, 1, 1, 1, 1, 9}};
    const auto sharpenStep = [&](TImageKit& k) { k.ApplyFilter(sharpen); };
    const auto softenStep = [&](TImageKit& k) { k.ApplyFilter(soften); };
    const auto greyStep = [](TImageKit& k) { k.ConvertToGray(); };
    const auto resizeStep = [](TImageKit& k) { k.Resample(1024, 768, rfTriangle); };
    // The expected order is sharpen, soften, grey, then resize. The two other orders must give
    // different pixels, so the test would notice a reordering.
    EXPECT_TRUE(samePixels(converted, expectedPipeline(source, {sharpenStep, softenStep, greyStep, resizeStep})));
    // The order shows: the other way round gives another picture.
    EXPECT_FALSE(samePixels(converted, expectedPipeline(source, {resizeStep, greyStep, softenStep, sharpenStep})));
    EXPECT_FALSE(samePixels(converted, expectedPipeline(source, {softenStep, sharpenStep, greyStep, resizeStep})));
}

TEST_F(ConverterRun, WithoutStoredMatricesTheSettingsDefaultsSharpen) {
    const auto source = folder / "pattern.bmp";
    saveBitmap(pattern(23, 17), source);
    // "SharpenFilter1" present, "SoftenFilter1" missing: neither matrix is read.
    request(source, {{"EffectType", "24"}}, {{"SharpenFilter1", "9"}, {"SharpenFilter10", "1"}});
    convert();
    const TBitmap expected = expectedPipeline(source, {[](TImageKit& k) {
                                                          k.ApplyFilter({{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}});
                                                          k.ApplyFilter({{1, 1, 1, 1, 1, 1, 1, 1, 1, 9}});
                                                      }});
    EXPECT_TRUE(samePixels(output(), expected));
}

TEST_F(ConverterRun, ABitmapWithoutEffectsIsWrittenBackUnchangedAt24Bits) {
    const auto source = folder / "odd.bmp";
    // 37 pixels of 3 bytes is 111 bytes, so each row is padded to 112.
    const TBitmap original = pattern(37, 23);  // rows padded to four bytes
    saveBitmap(original, source);
    request(source);
    convert();
    const TBitmap bitmap = output();
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_TRUE(samePixels(bitmap, original));

    TBitmap indexed = pattern(16, 9);
    // The second pass uses an indexed source. The expected picture is the same indexed picture
    // widened back, so colour lost to the palette is not counted as a difference.
    indexed.SetPixelFormat(pf8bit);
    saveBitmap(indexed, source);
    request(source);
    convert();
    TBitmap widened = indexed;
    widened.SetPixelFormat(pf24bit);
    const TBitmap fromIndexed = output();
    EXPECT_EQ(fromIndexed.PixelFormat(), pf24bit);
    EXPECT_TRUE(samePixels(fromIndexed, widened));
}

TEST_F(ConverterRun, AReadOnlySourceConverts) {
    const auto source = copyFixture("photo.jpg", folder, "locked.jpg");
    // The source is readable by everyone and writable by no one.
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    request(source);
    convert();
    EXPECT_EQ(output().Width(), 64);
}

TEST_F(ConverterRun, AMissingOrUnreadableSourceWritesNothing) {
    std::ofstream(target) << "old";
    fs::create_directory(folder / "folder.bmp");
    fs::create_symlink(folder / "nowhere.bmp", folder / "dangling.bmp");
    // Four sources: a missing file, a directory, a dangling symbolic link and an empty path. The
    // old target must survive each of them.
    for (const fs::path& source : {folder / "missing.bmp", folder / "folder.bmp", folder / "dangling.bmp", fs::path()}) {
        SCOPED_TRACE(source.string());
        request(source, {{"EffectType", "1"}});
        convert();
        std::ifstream in(target);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "old");
    }
    // Three entries: the target, the directory folder.bmp and the dangling link.
    expectNoStrayFiles(3);
}

TEST_F(ConverterRun, ABadDivisorFailsTheConversionButStillAnswers) {
    const auto source = folder / "pattern.bmp";
    saveBitmap(pattern(8, 8), source);
    for (const char* divisor : {"x", "", "1.5"}) {
        SCOPED_TRACE(std::string("divisor '") + divisor + "'");
        Values properties = kDefaultMatrices;
        properties["SoftenFilter10"] = divisor;
        request(source, {}, properties);
        // The empty case is deleted after the request so the divisor is absent rather than empty
        // text.
        if (!*divisor) deleteValue("Properties", "SoftenFilter10");
        convert();
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST_F(ConverterRun, ARequestValueThatIsNotTextFailsTheConversionButStillAnswers) {
    const auto source = folder / "pattern.bmp";
    saveBitmap(pattern(8, 8), source);
    request(source);
    TRegistry registry;
    // Opens the Data section by its full key path so an integer can overwrite a value written as
    // text.
    ASSERT_TRUE(registry.OpenKey("\\Software\\VB and VBA Program Settings\\Parlune\\Data", false));
    registry.WriteInteger("EffectType", 1);
    convert();
    EXPECT_FALSE(fs::exists(target));
}

// Silent towards the user, but each failed conversion leaves one line in the log saying
// which picture and why (the reader's own message).
TEST_F(ConverterRun, AFailedConversionLeavesOneLineSayingWhy) {
    const auto damaged = folder / "damaged.gif";
    std::ofstream(damaged, std::ios::binary) << "not a GIF at all";
    const auto empty = folder / "empty.pcx";
    std::ofstream(empty, std::ios::binary).flush();
    const auto valid = folder / "pattern.bmp";
    saveBitmap(pattern(8, 8), valid);
    Values badDivisor = kDefaultMatrices;
    badDivisor["SharpenFilter10"] = "x";
    const struct {
        fs::path source;
        Values properties;
        std::string line;
    } cases[] = {
        {damaged, kDefaultMatrices, "warning: Cannot convert \"" + damaged.string() + "\": unrecognized GIF"},
        {empty, kDefaultMatrices, "warning: Cannot convert \"" + empty.string() + "\": unrecognized PCX"},
        {folder / "gone.jpg", kDefaultMatrices,
         "warning: Cannot convert \"" + (folder / "gone.jpg").string() + "\": there is no such file"},
        {valid, badDivisor, "error: Cannot read the conversion request: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Lines are counted before and after each run, so exactly one new line must appear. For
        // the bad divisor, only the text up to the reason is checked.
        const auto before = parlune::test::logLinesWith("parlune-convert[").size();
        request(c.source, {{"EffectType", "1"}}, c.properties);
        convert();
        const auto lines = parlune::test::logLinesWith("parlune-convert[");
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(c.line), std::string::npos) << lines.back();
    }
}

// A converter killed while writing left its temporary file: the next run removes it.
TEST_F(ConverterRun, ATemporaryFileLeftByAKilledConverterIsRemoved) {
    const auto source = folder / "pattern.bmp";
    saveBitmap(pattern(8, 8), source);
    // A file named like a hidden temporary of the target, backdated five minutes; the run must
    // remove it.
    const auto left = folder / ".parlune.bmp.Xy12ab";
    std::ofstream(left, std::ios::binary) << std::string(4096, '\0');
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    request(source);
    convert();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(output().Width(), 8);
    expectNoStrayFiles(2);
}

TEST_F(ConverterRun, WithoutADataSectionTheAnswerStillGoesIntoIt) {
    writeSection("Properties", kDefaultMatrices);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\VB and VBA Program Settings\\Parlune", false));
    // The whole Data section is deleted, so the converter runs with no request at all.
    registry.DeleteKey("Data");
    Converter converter;
    EXPECT_EQ(converter.run(), std::optional<int>(0));
    EXPECT_EQ(readComplete(), std::optional<std::string>("True"));
    TRegistry properties;
    ASSERT_TRUE(properties.OpenKey("\\Software\\VB and VBA Program Settings\\Parlune\\Properties", false));
    // The answer goes into a recreated Data section and never into Properties, and nothing is
    // written to the folder.
    EXPECT_FALSE(properties.ValueExists("Complete"));
    expectNoStrayFiles(0);
}

TEST_F(ConverterRun, AnEmptyPictureWritesNothing) {
    // A GIF with a screen but no image: it loads as an empty picture.
    const unsigned char noImage[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    const auto source = folder / "empty.gif";
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(noImage), sizeof noImage);
    // Whether there are no effects or the effect values 1 or 33, an empty picture writes no
    // target.
    for (const char* effects : {"0", "1", "33"}) {
        request(source, {{"EffectType", effects}, {"MaintainAspectRatio", "1"}});
        convert();
        EXPECT_FALSE(fs::exists(target)) << effects;
    }
}

TEST_F(ConverterRun, TheCommandArrivesBeforeCompleteBecomesTrue) {
    const auto source = copyFixture("photo.jpg", folder, "photo.jpg");
    request(source, {{"EffectType", "1"}});
    Converter converter;
    ASSERT_TRUE(converter.start());
    int commands = 0;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Complete is read before the pending commands are drained, so once "True" is seen the command
    // must already have been counted or be waiting. The loop polls without sleeping until the
    // answer or the 120-second deadline.
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        const auto complete = readComplete();
        commands += receiver.takeApplyCommands();
        if (complete == std::optional<std::string>("True")) {
            answered = true;
            // The post left before the value was written, so it is here already.
            commands += receiver.takeApplyCommands();
            EXPECT_EQ(commands, 1);
        }
    }
    EXPECT_TRUE(answered);
    // After the answer, the child must still exit with code 0 within wait's default limit.
    EXPECT_EQ(converter.wait(), std::optional<int>(0));
}

}  // namespace
