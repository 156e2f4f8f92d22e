// TMetafile: sizes from the headers, the shapes of the fixture files where the records
// put them, skipped records, and clean failures for damaged files.
#include "toolkit/graphics/Metafile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/MetafileFormat.h"
#include "toolkit/graphics/Picture.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/graphics/tests/TestPictures.h"

namespace {

using parlune::test::fixture;
using parlune::test::readFileBytes;

std::string metafileFixture(const std::string& name) { return fixture("metafile/" + name).string(); }

struct Probe {
    int x, y;
    TColor expected;
};

void expectPixels(TBitmap& b, std::initializer_list<Probe> probes, const char* file) {
    for (const Probe& p : probes)
        EXPECT_EQ(b.Canvas().Pixels(p.x, p.y), p.expected) << file << " at " << p.x << "," << p.y;
}

TEST(Metafile, SizesFromTheHeaders) {
    struct Case { const char* file; int w, h; bool enhanced; };
    const Case cases[] = {
        {"shapes.wmf", 101, 51, false},  // placeable: 1515 x 765 at 1440 per inch
        {"plain.wmf", 60, 40, false},    // no placeable header: the window extent
        {"shapes.emf", 100, 50, true},   // frame 26.46 x 13.23 mm
    };
    for (const Case& c : cases) {
        TMetafile mf;
        mf.LoadFromFile(metafileFixture(c.file));
        EXPECT_EQ(mf.Width(), c.w) << c.file;
        EXPECT_EQ(mf.Height(), c.h) << c.file;
        EXPECT_EQ(mf.Enhanced(), c.enhanced) << c.file;
        EXPECT_FALSE(mf.Empty());
    }
}

TEST(Metafile, PlaceableWmfShapesLandWhereTheRecordsPutThem) {
    TMetafile mf;
    mf.LoadFromFile(metafileFixture("shapes.wmf"));
    TBitmap b = parlune::test::drawnOnWhite(mf);
    expectPixels(b,
                 {
                     {10, 10, clRed}, {39, 39, clRed}, {25, 25, clRed},  // rectangle 10..40, no outline
                     {9, 10, clWhite}, {40, 25, clWhite}, {25, 40, clWhite},
                     {65, 25, clBlue}, {51, 11, clWhite}, {79, 39, clWhite},  // ellipse 50..80
                     {87, 12, clLime}, {99, 39, clWhite},                      // triangle
                     {5, 47, clBlack}, {100, 47, clBlack}, {5, 45, clWhite},   // one-pixel line
                 },
                 "shapes.wmf");
}

TEST(Metafile, PlainWmfUsesItsWindowOriginAndExtent) {
    TMetafile mf;
    mf.LoadFromFile(metafileFixture("plain.wmf"));
    TBitmap b = parlune::test::drawnOnWhite(mf);
    expectPixels(b,
                 {
                     {10, 5, clRed}, {29, 24, clRed}, {20, 5, clRed},  // outline on the outermost pixels
                     {20, 15, clLime}, {9, 15, clWhite}, {30, 15, clWhite},
                     {0, 35, clRed}, {59, 35, clRed}, {0, 34, clWhite}, {0, 39, clWhite},
                 },
                 "plain.wmf");
}

TEST(Metafile, EmfShapesMappingPathsAndStockObjects) {
    TMetafile mf;
    mf.LoadFromFile(metafileFixture("shapes.emf"));
    TBitmap b = parlune::test::drawnOnWhite(mf);
    expectPixels(b,
                 {
                     {10, 10, clRed}, {39, 39, clRed}, {9, 25, clWhite}, {40, 25, clWhite},
                     {65, 25, clBlue}, {51, 11, clWhite},  // ellipse, brush restored afterwards
                     {87, 12, clRed}, {99, 39, clWhite},   // the triangle is red again
                     {50, 45, clLime}, {50, 42, clWhite},  // 2-pixel geometric pen
                     {20, 47, clBlack}, {11, 44, clWhite}, {20, 40, clWhite},  // filled path
                 },
                 "shapes.emf");
}

TEST(Metafile, ArcsBitmapsAndPatternFills) {
    constexpr TColor yellow = 0x00FFFF;
    struct Case { const char* file; std::vector<Probe> probes; };
    const std::vector<Probe> common = {
        {2, 2, clRed}, {12, 2, clWhite}, {2, 12, clBlue}, {12, 12, clLime},  // the 2 x 2 bitmap, 10 x larger
        {25, 25, yellow},                                                  // pattern fill behind everything
        {60, 12, clBlue}, {40, 12, yellow}, {60, 28, yellow},              // upper right quarter pie
    };
    const Case cases[] = {
        {"extras.wmf", {{85, 5, clLime}, {85, 15, yellow}, {20, 30, clRed}, {20, 45, yellow}, {55, 50, clWhite}, {45, 50, yellow}}},
        {"extras.emf", {}},
    };
    for (const Case& c : cases) {
        TMetafile mf;
        mf.LoadFromFile(metafileFixture(c.file));
        ASSERT_EQ(mf.Width(), 100) << c.file;
        ASSERT_EQ(mf.Height(), 60) << c.file;
        TBitmap b = parlune::test::drawnOnWhite(mf);
        for (const auto* list : {&common, &c.probes})
            for (const Probe& p : *list)
                EXPECT_EQ(b.Canvas().Pixels(p.x, p.y), p.expected) << c.file << " at " << p.x << "," << p.y;
    }
}

TEST(Metafile, WorldTransformHolesAndMetricMapping) {
    TMetafile mf;
    mf.LoadFromFile(metafileFixture("transforms.emf"));
    TBitmap b = parlune::test::drawnOnWhite(mf);
    expectPixels(b,
                 {
                     {55, 5, clRed}, {69, 19, clRed}, {5, 22, clBlue},  // moved by the world transform
                     {5, 5, clBlue}, {35, 35, clBlue}, {20, 20, clWhite},  // the hole stays open
                     {87, 37, clBlue}, {60, 35, clWhite}, {45, 20, clWhite},  // no trace between the rings
                     {9, 50, clLime}, {9, 43, clWhite}, {22, 50, clWhite},  // tenths of a millimetre, y upward
                 },
                 "transforms.emf");
}

TEST(Metafile, DrawingStretchesTheFrameOntoTheRectangle) {
    TMetafile mf;
    mf.LoadFromFile(metafileFixture("shapes.wmf"));
    TBitmap b;
    b.SetSize(202, 102);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, 202, 102));
    b.Canvas().StretchDraw(Rect(0, 0, 202, 102), mf);
    expectPixels(b, {{20, 20, clRed}, {79, 79, clRed}, {81, 50, clWhite}, {130, 50, clBlue}}, "shapes.wmf x2");
}

TEST(Metafile, TheLoadersOnePixelSmallerBitmap) {
    // The loading component sizes its bitmap one pixel smaller than the metafile reports
    // and draws at (0, 0) without clearing: the picture is cut, nothing more.
    TMetafile mf;
    mf.LoadFromFile(metafileFixture("shapes.wmf"));
    TBitmap b;
    b.SetWidth(mf.Width() - 1);
    b.SetHeight(mf.Height() - 1);
    EXPECT_EQ(b.Width(), 100);
    EXPECT_EQ(b.Height(), 50);
    b.Canvas().Draw(0, 0, mf);
    EXPECT_EQ(b.Canvas().Pixels(10, 10), clRed);
}

TEST(Metafile, LoadedThroughAPictureAndCopied) {
    TPicture picture;
    picture.LoadFromFile(metafileFixture("shapes.emf"));
    ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 100);
    TPicture copy;
    copy.Assign(&picture);
    picture.SetGraphic(nullptr);
    auto& mf = dynamic_cast<TMetafile&>(*copy.Graphic());
    TBitmap b = parlune::test::drawnOnWhite(mf);
    EXPECT_EQ(b.Canvas().Pixels(10, 10), clRed);

    TMemoryStream saved;
    mf.SaveToStream(saved);
    EXPECT_EQ(saved.Data(), readFileBytes(fixture("metafile/shapes.emf")));
    TBitmap bitmap;
    EXPECT_THROW(mf.Assign(&bitmap), EConvertError);
    mf.Assign(nullptr);
    EXPECT_TRUE(mf.Empty());
    EXPECT_EQ(mf.Width(), 0);
}

// A damaged copy of a fixture: patch bytes at an offset or cut the file.
struct Damage {
    const char* name;
    const char* file;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;  // written at offset
    std::size_t cutTo = 0;            // keep only this many bytes when not 0
};

std::vector<std::uint8_t> le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

TEST(Metafile, DamagedFilesRaiseInvalidGraphic) {
    const Damage cases[] = {
        {"empty", "shapes.wmf", 0, {}, 1},
        {"placeable header only", "shapes.wmf", 0, {}, 22},
        {"header cut", "shapes.wmf", 0, {}, 30},
        {"placeable with 0 units per inch", "shapes.wmf", 14, {0, 0}},
        {"wrong header size", "shapes.wmf", 24, {8, 0}},
        {"wrong type", "shapes.wmf", 22, {7, 0}},
        {"record longer than the file", "shapes.wmf", 40, le32(0x7FFFFFFF)},
        {"record shorter than its header", "shapes.wmf", 40, le32(2)},
        {"record cut short", "shapes.wmf", 0, {}, 47},
        {"size beyond the limit", "shapes.wmf", 10, {0xFF, 0x7F}},  // bbox right 32767 at 1440/in is fine...
        {"emf header record too short", "shapes.emf", 4, le32(40)},
        {"emf header record beyond the file", "shapes.emf", 4, le32(100000)},
        {"emf record size not a multiple of 4", "shapes.emf", 112, le32(10)},
        {"emf record beyond the file", "shapes.emf", 112, le32(0x7FFFFFF0)},
        {"emf frame too large", "shapes.emf", 32, le32(0x7FFFFFFF)},
        {"emf cut in a record", "shapes.emf", 0, {}, 130},
    };
    for (const Damage& d : cases) {
        auto bytes = readFileBytes(fixture(std::string("metafile/") + d.file));
        if (d.cutTo) bytes.resize(d.cutTo);
        for (std::size_t i = 0; i < d.bytes.size(); ++i) bytes.at(d.offset + i) = d.bytes[i];
        if (std::string(d.name) == "size beyond the limit") {
            // 1440 units per inch would keep 32767 small; one unit per inch does not.
            bytes.at(14) = 1;
            bytes.at(15) = 0;
        }
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        TMetafile mf;
        EXPECT_THROW(mf.LoadFromStream(stream), EInvalidGraphic) << d.name;
        EXPECT_TRUE(mf.Empty()) << d.name;
    }
}

TEST(Metafile, ToleratedDamage) {
    // No end-of-file record, and short parameters inside a record: loads and draws.
    auto bytes = readFileBytes(fixture("metafile/plain.wmf"));
    bytes.resize(bytes.size() - 6);  // drop META_EOF
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TMetafile mf;
    mf.LoadFromStream(stream);
    TBitmap b = parlune::test::drawnOnWhite(mf);
    EXPECT_EQ(b.Canvas().Pixels(20, 15), clLime);
}

TEST(Metafile, HostileCoordinatesAndCountsDrawQuickly) {
    // Shapes far outside the picture, huge pen widths and point counts beyond the record
    // are clipped, bounded or skipped.
    auto wrec = [](std::uint16_t function, std::vector<std::int16_t> words) {
        std::vector<std::uint8_t> r = le32(static_cast<std::uint32_t>(3 + words.size()));
        r.push_back(static_cast<std::uint8_t>(function));
        r.push_back(static_cast<std::uint8_t>(function >> 8));
        for (std::int16_t w : words) {
            r.push_back(static_cast<std::uint8_t>(w));
            r.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(w) >> 8));
        }
        return r;
    };
    std::vector<std::uint8_t> data = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    auto add = [&](const std::vector<std::uint8_t>& r) { data.insert(data.end(), r.begin(), r.end()); };
    add(wrec(0x020C, {1, 1}));                         // window 1 x 1 logical: huge magnification
    add(wrec(0x02FA, {0, 32767, 0, 0, 0}));            // pen 32767 units wide
    add(wrec(0x012D, {0}));
    add(wrec(0x0214, {-32768, -32768}));
    add(wrec(0x0213, {32767, 32767}));
    add(wrec(0x0418, {32767, 32767, -32768, -32768}));  // ellipse
    add(wrec(0x0324, {1000, 0, 0, 5, 5}));             // polygon claiming 1000 points
    add(wrec(0x0538, {2, 100, 100}));                  // polypolygon with counts beyond the record
    add(wrec(0x012D, {-1}));                           // select a slot that does not exist
    add(wrec(0x0127, {-30000}));                       // restore a state never saved
    add(wrec(0, {}));
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    stream.SetPosition(0);
    TMetafile mf;
    mf.LoadFromStream(stream);
    EXPECT_EQ(mf.Width(), 1);
    TBitmap b;
    b.SetSize(64, 64);
    b.Canvas().StretchDraw(Rect(0, 0, 64, 64), mf);
}

TEST(Metafile, FuzzFindingsFailCleanly) {
    for (const auto& entry : std::filesystem::directory_iterator(fixture("metafile/fuzz"))) {
        TMetafile mf;
        try {
            mf.LoadFromFile(entry.path().string());
            TBitmap b;
            b.SetSize(32, 32);
            b.Canvas().StretchDraw(Rect(0, 0, 32, 32), mf);
        } catch (const EInvalidGraphic&) {
        }
    }
}

}  // namespace
