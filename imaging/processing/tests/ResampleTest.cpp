// Filtered resampling: kernel values, contributor weights and mirroring, the exact
// identities, overshoot clamping, the engine against a plain one-pixel-at-a-time
// reading of the arithmetic, and a fixed digest of each filter's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "imaging/processing/Contributors.h"
#include "imaging/processing/HalftoneStretch.h"
#include "imaging/processing/ResampleFiltered.h"
#include "imaging/processing/ResampleKernels.h"
#include "imaging/processing/tests/TestPictures.h"

using namespace parlune::test;

namespace {

// The six codes with a kernel-table entry; rfNone has none and is left out.
constexpr TResampleFilter kFilters[] = {rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell};

// The target size is taken from the size given to out; the empty {} means no progress callback.
TBitmap resampled(const TBitmap& source, int w, int h, TResampleFilter filter) {
    TBitmap in = source;
    TBitmap out;
    out.SetSize(w, h);
    resampleFiltered(in, out, filter, {});
    return out;
}

// Clamps before rounding, so overshoot goes to 0 or 255. nearbyint rounds half to even under the
// default rounding mode.
std::uint8_t toByte(float sum) {
    if (sum > 255.0f) return 255;
    if (sum < 0.0f) return 0;
    return static_cast<std::uint8_t>(std::nearbyint(sum));
}

// One pixel at a time: for each channel the float sum over the contributor list in
// order, the horizontal pass into an intermediate, then the vertical pass.
TBitmap plainResample(const TBitmap& source, int tw, int th, TResampleFilter filter) {
    // Only valid for the six table codes, since the optional is dereferenced unchecked. Column
    // lists map the source width to the target width, and row lists do the same for the heights.
    // The intermediate is rounded to bytes, so each output pixel is rounded twice, once per pass.
    const ResampleFilterEntry entry = *resampleFilterEntry(filter);
    const int sw = source.Width(), sh = source.Height();
    const ContributorLists cols = buildContributors(tw, sw, entry);
    const ContributorLists rows = buildContributors(th, sh, entry);
    TBitmap mid, out;
    mid.SetSize(tw, sh);
    out.SetSize(tw, th);
    for (int y = 0; y < sh; ++y)
        for (int i = 0; i < tw; ++i)
            for (int ch = 0; ch < 3; ++ch) {
                float sum = 0.0f;
                // The entries of target i run from first[i] up to first[i + 1], so first holds one
                // offset more than there are targets.
                for (std::size_t e = cols.first[i]; e < cols.first[i + 1]; ++e) {
                    // The product is rounded to float before the add, so each step is two
                    // separately rounded operations, in list order.
                    const float product = static_cast<float>(source.ScanLine(y)[3 * cols.index[e] + ch]) * cols.weight[e];
                    sum = sum + product;
                }
                mid.ScanLine(y)[3 * i + ch] = toByte(sum);
            }
    for (int i = 0; i < tw; ++i)
        for (int j = 0; j < th; ++j)
            for (int ch = 0; ch < 3; ++ch) {
                float sum = 0.0f;
                for (std::size_t e = rows.first[j]; e < rows.first[j + 1]; ++e) {
                    const float product = static_cast<float>(mid.ScanLine(rows.index[e])[3 * i + ch]) * rows.weight[e];
                    sum = sum + product;
                }
                out.ScanLine(j)[3 * i + ch] = toByte(sum);
            }
    return out;
}

// The defaulted == compares weights with exact float equality, so the expected weights must be
// exact.
struct Entry {
    std::int32_t index;
    float weight;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entriesOf(const ContributorLists& lists, int i) {
    std::vector<Entry> out;
    for (std::size_t e = lists.first[i]; e < lists.first[i + 1]; ++e) out.push_back({lists.index[e], lists.weight[e]});
    return out;
}

}  // namespace

// Triangle is 1 − |x|, so 0.25 gives 0.75. The Mitchell value at 0 is checked with the float
// rounding of 16/3 before the division by 6. Each kernel is checked at exactly its support, just
// past it, at three times it, and at 1e9, on both signs. The last loop checks symmetry inside the
// support.
TEST(ResampleKernels, TakeTheirDefinedValuesAndVanishAtTheirSupport) {
    EXPECT_EQ(TriangleKernel(0.25f), 0.75f);
    EXPECT_EQ(TriangleKernel(-0.5f), 0.5f);
    EXPECT_EQ(HermiteKernel(0.5f), 0.5f);
    EXPECT_EQ(HermiteKernel(0.0f), 1.0f);
    EXPECT_EQ(BellKernel(0.0f), 0.75f);
    EXPECT_EQ(BellKernel(1.0f), 0.125f);
    EXPECT_EQ(BSplineKernel(0.0f), static_cast<float>(2.0L / 3.0L));
    EXPECT_EQ(BSplineKernel(1.0f), static_cast<float>(1.0L / 6.0L));
    EXPECT_EQ(Lanczos3Kernel(0.0f), 1.0f);
    EXPECT_NEAR(Lanczos3Kernel(0.5f), 0.6079271f, 1e-6f);
    EXPECT_EQ(SincValue(0.0f), 1.0f);
    EXPECT_EQ(MitchellKernel(0.0f), static_cast<float>(static_cast<float>(16.0L / 3.0L) * (1.0L / 6.0L)));
    EXPECT_NEAR(MitchellKernel(1.0f), 1.0f / 18.0f, 1e-7f);
    for (TResampleFilter f : kFilters) {
        const ResampleFilterEntry entry = *resampleFilterEntry(f);
        for (float t : {entry.support, entry.support + 0.001f, entry.support * 3.0f, 1e9f}) {
            EXPECT_EQ(entry.kernel(t), 0.0f) << "filter " << f << " at " << t;
            EXPECT_EQ(entry.kernel(-t), 0.0f) << "filter " << f << " at " << -t;
        }
        for (float t : {0.1f, 0.4f, 0.77f, 1.3f}) EXPECT_EQ(entry.kernel(t), entry.kernel(-t));
    }
}

// Codes 0, 7, negatives and large values all yield no entry.
TEST(ResampleKernels, TheTableHoldsTheSixCodesAndNothingElse) {
    const std::pair<TResampleFilter, float> supports[] = {{rfTriangle, 1.0f}, {rfHermite, 1.0f}, {rfBell, 1.5f},
                                                          {rfBSpline, 2.0f},  {rfLanczos3, 3.0f}, {rfMitchell, 2.0f}};
    for (auto [f, support] : supports) {
        ASSERT_TRUE(resampleFilterEntry(f).has_value());
        EXPECT_EQ(resampleFilterEntry(f)->support, support);
    }
    EXPECT_EQ(resampleFilterEntry(rfTriangle)->kernel, TriangleKernel);
    EXPECT_EQ(resampleFilterEntry(rfLanczos3)->kernel, Lanczos3Kernel);
    EXPECT_EQ(resampleFilterEntry(rfMitchell)->kernel, MitchellKernel);
    for (int code : {0, 7, -1, 1000, -2147483647})
        EXPECT_FALSE(resampleFilterEntry(static_cast<TResampleFilter>(code)).has_value()) << code;
}

// On the left the index reflects about pixel 0, so −k gives k. On the right it reflects about the
// edge, so n + k gives n − 1 − k: 10 and 11 on a side of 10 give 9 and 8. When the reflected value
// still falls outside, it is clamped. On a side of 2, −3 reflects to 3 and becomes 1, and 5
// reflects to −2 and becomes 0.
TEST(Contributors, MirrorAtBothEdgesAndStayInsideShortSides) {
    EXPECT_EQ(mirroredIndex(-1, 10), 1);
    EXPECT_EQ(mirroredIndex(-2, 10), 2);
    EXPECT_EQ(mirroredIndex(10, 10), 9);
    EXPECT_EQ(mirroredIndex(11, 10), 8);
    EXPECT_EQ(mirroredIndex(4, 10), 4);
    // Sides shorter than the reach: the mirrored index is brought to the nearest end.
    EXPECT_EQ(mirroredIndex(1, 1), 0);
    EXPECT_EQ(mirroredIndex(-3, 1), 0);
    EXPECT_EQ(mirroredIndex(5, 1), 0);
    EXPECT_EQ(mirroredIndex(-3, 2), 1);
    EXPECT_EQ(mirroredIndex(5, 2), 0);
    // Across all filters and short sides, each index in the lists must land inside the source.
    for (TResampleFilter f : kFilters)
        for (int source : {1, 2, 3, 5})
            for (int target : {1, 2, 3, 7, 40}) {
                const ContributorLists lists = buildContributors(target, source, *resampleFilterEntry(f));
                for (std::int32_t index : lists.index) {
                    EXPECT_GE(index, 0);
                    EXPECT_LT(index, source);
                }
            }
}

// Doubling puts target i's centre at source position i / 2. Target 2 sits on column 1 with weight
// 1, and target 3 falls halfway between columns 1 and 2.
TEST(Contributors, EnlargingByTwoPutsCentresOnAndBetweenSourcePixels) {
    const ContributorLists lists = buildContributors(8, 4, *resampleFilterEntry(rfTriangle));
    EXPECT_EQ(entriesOf(lists, 2), (std::vector<Entry>{{1, 1.0f}}));
    EXPECT_EQ(entriesOf(lists, 3), (std::vector<Entry>{{1, 0.5f}, {2, 0.5f}}));
    // Past the right edge position 4 reads column 3.
    EXPECT_EQ(entriesOf(lists, 7), (std::vector<Entry>{{3, 0.5f}, {3, 0.5f}}));
}

// At half scale the triangle reaches two columns: weight 0.5 at distance 0, 0.25 at distance 1,
// and 0 at distance 2, which drops out. Entries keep left-to-right order even after mirroring.
TEST(Contributors, ShrinkingToHalfWidensTheTriangleAndHalvesItsHeight) {
    const ContributorLists lists = buildContributors(5, 10, *resampleFilterEntry(rfTriangle));
    // The first column takes column 1 in place of column -1.
    EXPECT_EQ(entriesOf(lists, 0), (std::vector<Entry>{{1, 0.25f}, {0, 0.5f}, {1, 0.25f}}));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(entriesOf(lists, i), (std::vector<Entry>{{2 * i - 1, 0.25f}, {2 * i, 0.5f}, {2 * i + 1, 0.25f}})) << i;
}

TEST(Resample, AFlatPictureStaysFlatForEveryFilterAndScale) {
    // Each contributor list weighs its pixels to a sum of 1, so a flat picture keeps its
    // value (within the rounding of one level) whatever the filter and the scale. The
    // first size is the shape of a 2500 x 1600 photograph fitted to a 1920 x 1080 screen.
    struct Size {
        int sw, sh, tw, th;
    };
    std::vector<Size> sizes = {{250, 160, 192, 108}};
    const double scales[] = {0.1, 0.13, 0.2, 0.25, 0.3, 0.37, 0.5, 0.6, 0.675, 0.75,
                             0.768, 0.9, 1.0, 1.1, 1.5, 2.0, 2.37, 3.0, 3.3, 4.0};
    // The height takes the next scale of the list, so the two passes differ.
    for (std::size_t k = 0; k < std::size(scales); ++k)
        sizes.push_back({100, 70, static_cast<int>(std::lround(100 * scales[k])),
                         static_cast<int>(std::lround(70 * scales[(k + 1) % std::size(scales)]))});
    // The second colour differs per channel, so a mix-up between channels would show.
    for (const Bgr colour : {Bgr{200, 200, 200}, Bgr{1, 128, 255}}) {
        for (const Size& s : sizes) {
            const TBitmap flat = uniformPicture(s.sw, s.sh, colour);
            for (TResampleFilter f : kFilters) {
                const TBitmap out = resampled(flat, s.tw, s.th, f);
                int worst = 0;
                for (int y = 0; y < s.th; ++y)
                    for (int x = 0; x < s.tw; ++x)
                        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pixelAt(out, x, y)[c] - colour[c]));
                EXPECT_LE(worst, 1) << "filter " << f << ", " << s.sw << "x" << s.sh << " to " << s.tw << "x" << s.th
                                    << ", colour " << int(colour[0]) << "/" << int(colour[1]) << "/" << int(colour[2]);
            }
        }
    }
}

// At scale 1 these two kernels are 1 at distance 0 and 0 at distance 1, their support. Each list
// then holds only its own pixel.
TEST(Resample, TriangleAndHermiteAtScaleOneReproduceEveryPixel) {
    const TBitmap picture = patternPicture(23, 17);
    for (TResampleFilter f : {rfTriangle, rfHermite})
        EXPECT_TRUE(samePixels(resampled(picture, 23, 17, f), picture)) << "filter " << f;
}

TEST(Resample, ShrinkingToHalfWidthWithTriangleWeighsNeighboursAQuarter) {
    const TBitmap picture = makePicture(6, 1, {{0, 0, 0}, {100, 10, 1}, {200, 20, 2}, {40, 44, 4}, {80, 88, 8}, {120, 128, 255}});
    const TBitmap out = resampled(picture, 3, 1, rfTriangle);
    // 0.25 x column (2i - 1) + 0.5 x column 2i + 0.25 x column (2i + 1), column 1 for -1.
    EXPECT_EQ(pixelAt(out, 0, 0), (Bgr{50, 5, 0}));     // 25 + 0 + 25, 2.5 + 0 + 2.5, 0.5 rounds to 0
    EXPECT_EQ(pixelAt(out, 1, 0), (Bgr{135, 24, 2}));   // 25 + 100 + 10, 2.5 + 10 + 11 = 23.5 -> 24, 2.25
    EXPECT_EQ(pixelAt(out, 2, 0), (Bgr{80, 87, 69}));   // 10 + 40 + 30, 11 + 44 + 32, 1 + 4 + 63.75
    EXPECT_TRUE(samePixels(out, plainResample(picture, 3, 1, rfTriangle)));
}

// Every column entry of a one-wide source mirrors to index 0 and the weights sum to 1, so each row
// repeats its single pixel.
TEST(Resample, OnePixelWideSourceSpreadsItsValueOverTheRow) {
    const TBitmap picture = makePicture(1, 3, {{10, 20, 30}, {200, 100, 0}, {255, 1, 77}});
    const TBitmap out = resampled(picture, 9, 3, rfTriangle);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(pixelAt(out, x, y), pixelAt(picture, 0, y)) << x << "," << y;
}

TEST(Resample, OvershootIsClampedToTheByteRange) {
    // A hard edge: Lanczos3 and Mitchell ring on both sides of it.
    std::vector<Bgr> pixels;
    for (int x = 0; x < 12; ++x) pixels.push_back(x < 6 ? Bgr{0, 0, 0} : Bgr{255, 255, 255});
    const TBitmap edge = makePicture(12, 1, pixels);
    for (TResampleFilter f : {rfLanczos3, rfMitchell}) {
        // The unclamped float sum of channel 0 finds the outputs that overshoot. Since above and
        // below must both occur, both sides of the clamp are exercised.
        const ContributorLists lists = buildContributors(31, 12, *resampleFilterEntry(f));
        bool above = false, below = false;
        const TBitmap out = resampled(edge, 31, 1, f);
        for (int i = 0; i < 31; ++i) {
            float sum = 0.0f;
            for (const Entry& e : entriesOf(lists, i)) sum = sum + static_cast<float>(pixels[e.index][0]) * e.weight;
            if (sum > 255.0f) {
                above = true;
                EXPECT_EQ(pixelAt(out, i, 0)[0], 255) << i;
            }
            if (sum < 0.0f) {
                below = true;
                EXPECT_EQ(pixelAt(out, i, 0)[0], 0) << i;
            }
        }
        EXPECT_TRUE(above) << "filter " << f;
        EXPECT_TRUE(below) << "filter " << f;
    }
}

// Sides of one to three pixels, where most contributors mirror or clamp, are checked against the
// plain reading.
TEST(Resample, TinySidesNeverReadOutsideTheSource) {
    for (TResampleFilter f : kFilters)
        for (auto [sw, sh] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}})
            for (auto [tw, th] : {std::pair{1, 1}, {7, 5}, {2, 9}, {40, 3}}) {
                const TBitmap picture = patternPicture(sw, sh, 9);
                EXPECT_TRUE(samePixels(resampled(picture, tw, th, f), plainResample(picture, tw, th, f)));
            }
}

// The sizes cover identity, shrinking, enlarging, opposite scales on the two axes, and a 1 x 1
// result.
TEST(Resample, TheEngineGivesTheSameBytesAsThePlainReading) {
    const TBitmap picture = patternPicture(61, 47, 2);
    for (TResampleFilter f : kFilters)
        for (auto [tw, th] : {std::pair{61, 47}, {29, 20}, {130, 101}, {17, 90}, {97, 13}, {1, 1}, {64, 3}})
            EXPECT_TRUE(samePixels(resampled(picture, tw, th, f), plainResample(picture, tw, th, f)))
                << "filter " << f << " to " << tw << "x" << th;
}

TEST(Resample, EachFiltersOutputStaysBitForBit) {
    // Computed once from this engine and held fixed: any change in the arithmetic (order
    // of the sums, a contracted multiply-add, the precision of a constant) shows here.
    const std::pair<TResampleFilter, const char*> digests[] = {
        {rfTriangle, "1977e11772141fa9/79cd6c163a8ceadf"},
        {rfHermite, "2195ed3b1cc77298/717478ed1d573e42"},
        {rfBell, "dd26f4c7b97a6058/9c75ea0d14761a5f"},
        {rfBSpline, "ee248d135d601f79/2f70b53eaa732045"},
        {rfLanczos3, "9054ac1e06f3763f/2f10c0c565940230"},
        {rfMitchell, "754df476b72179ea/7bd2197e8c63916f"},
    };
    // Each digest pair is the shrink result, then the grow result, so both scale directions are
    // pinned down.
    const TBitmap picture = patternPicture(53, 41, 7);
    for (auto [f, digest] : digests) {
        const TBitmap shrunk = resampled(picture, 37, 23, f);
        const TBitmap grown = resampled(picture, 89, 67, f);
        EXPECT_EQ(hex(pictureDigest(shrunk)) + "/" + hex(pictureDigest(grown)), digest) << "filter " << f;
    }
}

// Halving each side averages each 2 x 2 block. Halves round up here, 2 / 4 = 0.5 giving 1, unlike
// the grey scale's half to even.
TEST(HalftoneStretch, AveragesTheCoveredArea) {
    const TBitmap picture = makePicture(4, 2, {{0, 0, 0}, {100, 10, 1}, {200, 20, 2}, {40, 44, 4},
                                               {10, 0, 0}, {30, 50, 1}, {0, 0, 0}, {0, 0, 255}});
    TBitmap out;
    out.SetSize(2, 1);
    halftoneStretch(picture, out);
    EXPECT_EQ(pixelAt(out, 0, 0), (Bgr{35, 15, 1}));   // (0 + 100 + 10 + 30) / 4, (0 + 10 + 0 + 50) / 4, 2 / 4 = 0.5 up
    EXPECT_EQ(pixelAt(out, 1, 0), (Bgr{60, 16, 65}));  // 240 / 4, 64 / 4, 261 / 4 = 65.25

    // Enlarging by a whole factor repeats every pixel; a uniform picture stays uniform.
    TBitmap big;
    // A factor of two repeats each source pixel as a 2 x 2 block.
    big.SetSize(8, 4);
    halftoneStretch(picture, big);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelAt(big, x, y), pixelAt(picture, x / 2, y / 2));
    const TBitmap flat = uniformPicture(7, 5, {9, 99, 199});
    TBitmap odd;
    // 7 x 5 to 3 x 11 shrinks one side and enlarges the other by factors that are not whole; a
    // uniform colour must still survive.
    odd.SetSize(3, 11);
    halftoneStretch(flat, odd);
    EXPECT_TRUE(samePixels(odd, uniformPicture(3, 11, {9, 99, 199})));
}
