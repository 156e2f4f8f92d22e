// What keeps a metafile's cost bounded must not change what it draws: clip rectangles
// gathered and combined at once, clips moved without copying their runs, bitmaps combined
// a strip of rows at a time, each against a plain model of the same records; and a
// picture that asks for more work than its budget stops there, keeps what it drew and
// says so in the log.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/graphics/tests/TestPictures.h"

namespace {

using parlune::test::EmfRecords;
using parlune::test::emfOf;
using parlune::test::metafileBytesOnWhite;

constexpr int kWidth = 100, kHeight = 60;
constexpr std::uint32_t EMR_SETPIXELV = 15, EMR_OFFSETCLIPRGN = 26, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30,
                        EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEBRUSHINDIRECT = 39,
                        EMR_RECTANGLE = 43, EMR_EXTSELECTCLIPRGN = 75, EMR_STRETCHDIBITS = 81;
constexpr std::uint32_t kNullPen = 0x80000008;

std::uint32_t word(int v) { return static_cast<std::uint32_t>(v); }

// The clip as a device context keeps it, pixel by pixel over its reach (the bitmap and
// its own size again on every side), record by record.
class ClipModel {
public:
    void intersect(int l, int t, int r, int b) { apply([&](int x, int y, bool in) { return in && inside(x, y, l, t, r, b); }); }
    void exclude(int l, int t, int r, int b) { apply([&](int x, int y, bool in) { return in && !inside(x, y, l, t, r, b); }); }
    void offset(int dx, int dy) {
        if (!m_clip) return;
        const std::vector<char> before = *m_clip;
        for (int y = -kHeight; y < 2 * kHeight; ++y)
            for (int x = -kWidth; x < 2 * kWidth; ++x) {
                const int sx = x - dx, sy = y - dy;
                at(*m_clip, x, y) = sx >= -kWidth && sx < 2 * kWidth && sy >= -kHeight && sy < 2 * kHeight && at(before, sx, sy);
            }
    }
    void save() { m_saved.push_back(m_clip); }
    void restore(int level) {
        std::size_t keep;
        if (level < 0 && static_cast<std::size_t>(-level) <= m_saved.size()) keep = m_saved.size() - static_cast<std::size_t>(-level);
        else if (level > 0 && static_cast<std::size_t>(level) <= m_saved.size()) keep = static_cast<std::size_t>(level) - 1;
        else return;
        m_clip = m_saved[keep];
        m_saved.resize(keep);
    }
    void reset() { m_clip.reset(); }
    bool open(int x, int y) const { return !m_clip || at(*m_clip, x, y); }

private:
    static bool inside(int x, int y, int l, int t, int r, int b) {
        return x >= std::min(l, r) && x < std::max(l, r) && y >= std::min(t, b) && y < std::max(t, b);
    }
    static char& at(std::vector<char>& c, int x, int y) { return c[static_cast<std::size_t>((y + kHeight) * 3 * kWidth + x + kWidth)]; }
    static char at(const std::vector<char>& c, int x, int y) { return c[static_cast<std::size_t>((y + kHeight) * 3 * kWidth + x + kWidth)]; }
    template <class Rule>
    void apply(Rule rule) {
        if (!m_clip) m_clip = std::vector<char>(9 * kWidth * kHeight, 1);
        for (int y = -kHeight; y < 2 * kHeight; ++y)
            for (int x = -kWidth; x < 2 * kWidth; ++x) at(*m_clip, x, y) = rule(x, y, at(*m_clip, x, y) != 0);
    }

    std::optional<std::vector<char>> m_clip;
    std::vector<std::optional<std::vector<char>>> m_saved;
};

TEST(MetafileCost, ClipRectanglesSavesAndOffsetsDrawAsAPlainModelOfThemDoes) {
    // Random runs of clip rectangles (many in a row, as a hostile file has them), saves,
    // restores by relative and absolute levels, offsets that carry parts beyond the reach
    // and back, resets, and fills of changing colours through whatever the clip is then.
    std::mt19937 rng(27);
    const TColor colours[] = {clRed, clLime, clBlue};
    for (int round = 0; round < 40; ++round) {
        EmfRecords records = {{EMR_SELECTOBJECT, {kNullPen}}};
        for (std::uint32_t slot = 1; slot <= 3; ++slot)
            records.push_back({EMR_CREATEBRUSHINDIRECT, {slot, 0, static_cast<std::uint32_t>(colours[slot - 1]), 0}});
        std::vector<TColor> expected(kWidth * kHeight, clWhite);
        ClipModel model;
        auto coordinate = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        for (int step = 0; step < 60; ++step) {
            const int kind = coordinate(0, 99);
            if (kind < 50) {
                // A run of rectangles: mostly holes, some intersections.
                for (int k = coordinate(1, 12); k > 0; --k) {
                    const int l = coordinate(-120, 220), t = coordinate(-80, 140), r = l + coordinate(-30, 60), b = t + coordinate(-20, 40);
                    const bool hole = coordinate(0, 9) < 8;
                    records.push_back({hole ? EMR_EXCLUDECLIPRECT : EMR_INTERSECTCLIPRECT, {word(l), word(t), word(r), word(b)}});
                    if (hole) model.exclude(l, t, r, b);
                    else model.intersect(l, t, r, b);
                }
            } else if (kind < 60) {
                records.push_back({EMR_SAVEDC, {}});
                model.save();
            } else if (kind < 68) {
                const int level = coordinate(0, 1) ? -coordinate(1, 3) : coordinate(1, 4);
                records.push_back({EMR_RESTOREDC, {word(level)}});
                model.restore(level);
            } else if (kind < 78) {
                const int dx = coordinate(-160, 160), dy = coordinate(-100, 100);
                records.push_back({EMR_OFFSETCLIPRGN, {word(dx), word(dy)}});
                model.offset(dx, dy);
            } else if (kind < 81) {
                records.push_back({EMR_EXTSELECTCLIPRGN, {0, 5}});  // no region, RGN_COPY: no clip
                model.reset();
            } else {
                const std::uint32_t slot = static_cast<std::uint32_t>(coordinate(1, 3));
                records.push_back({EMR_SELECTOBJECT, {slot}});
                records.push_back({EMR_RECTANGLE, {0, 0, kWidth, kHeight}});
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        if (model.open(x, y)) expected[static_cast<std::size_t>(y * kWidth + x)] = colours[slot - 1];
            }
        }
        TBitmap b = metafileBytesOnWhite(emfOf(records));
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (b.Canvas().Pixels(x, y) != expected[static_cast<std::size_t>(y * kWidth + x)] && wrong++ < 3)
                    ADD_FAILURE() << "round " << round << ": pixel " << x << "," << y;
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

TEST(MetafileCost, BitmapsCombineAcrossManyStripsOfRowsAsInOne) {
    // A 2 x 2 bitmap (top row red, white; bottom row blue, green) stretched over 90 x 190
    // pixels, upside down, and and-ed, or-ed and xor-ed with a yellow page: the seams of
    // the strips of rows it is combined in must not show.
    constexpr int kTall = 200;
    constexpr std::uint32_t SRCAND = 0x008800C6, SRCPAINT = 0x00EE0086, SRCINVERT = 0x00660046;
    const std::vector<std::uint32_t> info = {40, 2, 2, 0x00180001, 0, 0, 0, 0, 0, 0};  // 24 bits
    const std::vector<std::uint32_t> bits = {0x000000FF, 0x000000FF, 0xFFFF0000, 0x0000FFFF};  // rows bottom up, padded
    struct Case {
        std::uint32_t rop;
        TColor (*combine)(TColor, TColor);
    };
    const Case cases[] = {
        {SRCAND, [](TColor s, TColor d) { return static_cast<TColor>(s & d); }},
        {SRCPAINT, [](TColor s, TColor d) { return static_cast<TColor>(s | d); }},
        {SRCINVERT, [](TColor s, TColor d) { return static_cast<TColor>((s ^ d) & 0xFFFFFF); }},
    };
    for (const Case& c : cases) {
        EmfRecords records = {{EMR_SELECTOBJECT, {kNullPen}}, {EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::uint32_t>(RGB(255, 255, 0)), 0}},
                              {EMR_SELECTOBJECT, {1}}, {EMR_RECTANGLE, {0, 0, kWidth, kTall}}};
        // Destination (5, 195) extent (90, -190): rows 5..194, mirrored.
        std::vector<std::uint32_t> w = {0, 0, 0, 0, 5, 195, 0, 0, 2, 2, 80, 40, 120, 16, 0, c.rop, 90, word(-190)};
        w.insert(w.end(), info.begin(), info.end());
        w.insert(w.end(), bits.begin(), bits.end());
        records.push_back({EMR_STRETCHDIBITS, w});
        TBitmap b = metafileBytesOnWhite(emfOf(records, kWidth, kTall));
        const TColor source[2][2] = {{clRed, clWhite}, {clBlue, clLime}};  // top row first
        for (int y = 0; y < kTall; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                TColor want = RGB(255, 255, 0);
                if (x >= 5 && x < 95 && y >= 5 && y < 195) {
                    // Upside down: picture row 5 shows the bitmap's last row; each source
                    // pixel covers 45 columns and 95 rows.
                    const int sourceRow = 1 - (y - 5) / 95, sourceColumn = (x - 5) / 45;
                    want = c.combine(source[sourceRow][sourceColumn], want);
                }
                ASSERT_EQ(b.Canvas().Pixels(x, y), want) << std::hex << c.rop << std::dec << " at " << x << "," << y;
            }
        }
    }
}

TEST(MetafileCost, APictureStopsAtItsBudgetKeepsWhatItDrewAndSaysWhy) {
    // A red page, then far more full-page fills than a 100 x 60 picture needs, then a blue
    // pixel: the fills stop at the budget, so the pixel is never set and the page stays red.
    EmfRecords records = {{EMR_SELECTOBJECT, {kNullPen}}, {EMR_CREATEBRUSHINDIRECT, {1, 0, static_cast<std::uint32_t>(clRed), 0}},
                          {EMR_SELECTOBJECT, {1}}};
    for (int i = 0; i < 20000; ++i) records.push_back({EMR_RECTANGLE, {0, 0, kWidth, kHeight}});
    records.push_back({EMR_SETPIXELV, {50, 30, static_cast<std::uint32_t>(clBlue)}});
    const std::size_t before = parlune::test::logLinesWith("stopped drawing").size();
    TMemoryStream stream;
    const std::vector<std::uint8_t> bytes = emfOf(records);
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TMetafile picture;
    picture.LoadFromStream(stream);
    TBitmap b;
    b.SetSize(kWidth, kHeight);
    b.Canvas().Draw(0, 0, picture);
    EXPECT_EQ(b.Canvas().Pixels(50, 30), clRed);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(parlune::test::logLinesWith("stopped drawing").size(), before + 1);
    // The budget was the picture's own: the canvas draws freely afterwards.
    EXPECT_FALSE(b.Canvas().DrawingBudget());
    EXPECT_FALSE(b.Canvas().DrawingBudgetSpent());
    b.Canvas().SetPixels(1, 1, clBlue);
    EXPECT_EQ(b.Canvas().Pixels(1, 1), clBlue);

    // A budget the canvas's owner set stands: the picture spends from it and leaves it spent.
    TBitmap owned;
    owned.SetSize(kWidth, kHeight);
    owned.Canvas().SetDrawingBudget(50000);
    owned.Canvas().Draw(0, 0, picture);
    EXPECT_TRUE(owned.Canvas().DrawingBudgetSpent());
    EXPECT_EQ(owned.Canvas().DrawingBudget(), 0u);
    EXPECT_EQ(parlune::test::logLinesWith("stopped drawing").size(), before + 2);

    // A picture within its budget logs nothing.
    records.resize(4);
    records.push_back({EMR_SETPIXELV, {50, 30, static_cast<std::uint32_t>(clBlue)}});
    TBitmap fine = metafileBytesOnWhite(emfOf(records));
    EXPECT_EQ(fine.Canvas().Pixels(50, 30), clBlue);
    EXPECT_EQ(parlune::test::logLinesWith("stopped drawing").size(), before + 2);
}

}  // namespace
