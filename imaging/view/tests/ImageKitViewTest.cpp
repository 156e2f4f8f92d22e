// The view control without a screen: ownership and assignment of the working bitmap,
// resolution, the layout pass with its scroll bars, scroll messages, painting into the
// surface and the selection frame.
#include "imaging/view/ImageKitView.h"

#include <gtest/gtest.h>

#include "imaging/processing/ImageKitProc.h"
#include "imaging/processing/tests/TestPictures.h"

using namespace parlune::test;

namespace {

// Records what the view asks of its host: counts of repaint requests, surface changes and
// scroll-bar changes, and the last timer state. timerInterval starts at -1 so a call with 0 can be
// told from no call.
struct CountingHost : TViewHost {
    void Invalidate() override { ++invalidates; }
    void SurfaceChanged() override { ++surfaceChanges; }
    void ScrollBarsChanged() override { ++barChanges; }
    void FrameTimerChanged(bool enabled, int interval) override {
        timerEnabled = enabled;
        timerInterval = interval;
    }
    int invalidates = 0;
    int surfaceChanges = 0;
    int barChanges = 0;
    bool timerEnabled = false;
    int timerInterval = -1;
};

// Reads a pixel of the control's surface, not of the working bitmap.
Bgr surfaceAt(const TImageKitView& view, int x, int y) {
    return pixelAt(view.Surface(), x, y);
}

// A graphic the view does not know how to take.
class OtherGraphic : public TGraphic {
public:
    // A non-bitmap graphic reporting a non-empty 4 x 4 picture, so Assign(const TGraphic*) has to
    // skip it rather than copy it.
    std::string ClassName() const override { return "TOther"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<OtherGraphic>(); }
    int Width() const override { return 4; }
    int Height() const override { return 4; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Empty() const override { return false; }
    void Draw(TCanvas&, const TRect&) override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
};

}  // namespace

// A fresh view has an empty 24-bit bitmap, a 105 x 105 control, zoom 100, a black background, no
// selection or bars, animated selection on and resolution 0.
TEST(ImageKitView, StartsEmptyAt24BitsWithItsDefaults) {
    TImageKitView view;
    EXPECT_EQ(view.Bitmap().Width(), 0);
    EXPECT_EQ(view.Bitmap().Height(), 0);
    EXPECT_EQ(view.Bitmap().PixelFormat(), pf24bit);
    EXPECT_EQ(view.Width(), 105);
    EXPECT_EQ(view.Height(), 105);
    EXPECT_EQ(view.Zoom(), 100);
    EXPECT_EQ(view.Background(), 0);
    EXPECT_FALSE(view.SelectionPresent());
    EXPECT_FALSE(view.ScrollBars());
    EXPECT_TRUE(view.AnimatedSel());
    EXPECT_EQ(view.DpiX(), 0);
    EXPECT_EQ(view.FramePhase(), 0);
}

TEST(ImageKitView, AssignedOneBitPictureIsWidenedWhateverThePalette) {
    TBitmap mono;
    mono.SetPixelFormat(pf1bit);
    mono.SetSize(13, 1);
    // The palette calls a set bit black; the widening ignores it.
    mono.SetPalette({TRGBQuad{255, 255, 255, 0}, TRGBQuad{0, 0, 0, 0}});
    // Bits are read from the high bit: 10100000 gives pixels 0 to 7 and the top five bits of
    // 11111000 give pixels 8 to 12, so set bits come out white and clear bits black, as the
    // expected row shows.
    mono.ScanLine(0)[0] = 0b10100000;
    mono.ScanLine(0)[1] = 0b11111000;
    TImageKitView view;
    int changes = 0;
    view.OnImageChange = [&](TImageKitView&) { ++changes; };
    view.Assign(&mono);
    ASSERT_EQ(view.Bitmap().PixelFormat(), pf24bit);
    ASSERT_EQ(view.Bitmap().Width(), 13);
    const Bgr white{255, 255, 255}, black{0, 0, 0};
    const Bgr expected[13] = {white, black, white, black, black, black, black, black,
                              white, white, white, white, white};
    for (int x = 0; x < 13; ++x) EXPECT_EQ(pixelAt(view.Bitmap(), x, 0), expected[x]) << x;
    EXPECT_EQ(changes, 1);
}

TEST(ImageKitView, AssignOfAnotherViewCopiesPictureBackgroundAndResolution) {
    TImageKitView source;
    const TBitmap picture = patternPicture(20, 10);
    source.Assign(&picture);
    source.SetBackground(RGB(10, 20, 30));
    source.SetDpi(300, 150);
    TImageKitView view;
    int changes = 0;
    view.OnImageChange = [&](TImageKitView&) { ++changes; };
    view.Assign(&source);
    EXPECT_TRUE(samePixels(view.Bitmap(), source.Bitmap()));
    EXPECT_EQ(view.Background(), RGB(10, 20, 30));
    EXPECT_EQ(view.DpiX(), 300);
    EXPECT_EQ(view.DpiY(), 150);
    // Dots per centimetre follow the dpi: 300 / 2.54 = 118.1 gives 118 and 150 / 2.54 = 59.06
    // gives 59.
    EXPECT_EQ(view.DotsPerCmX(), 118);
    EXPECT_EQ(view.DotsPerCmY(), 59);
    EXPECT_EQ(changes, 1);
}

TEST(ImageKitView, AssignNilPaintsBackgroundWithoutChangeNotice) {
    TImageKitView view;
    const TBitmap picture = patternPicture(6, 4);
    view.Assign(&picture);
    view.SetBackground(RGB(200, 100, 50));
    int changes = 0;
    view.OnImageChange = [&](TImageKitView&) { ++changes; };
    view.AssignNil();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(pixelAt(view.Bitmap(), x, y), (Bgr{50, 100, 200}));
    EXPECT_EQ(changes, 0);
}

TEST(ImageKitView, AssignOfAnUnknownGraphicIsIgnored) {
    TImageKitView view;
    const TBitmap picture = patternPicture(6, 4);
    view.Assign(&picture);
    int changes = 0;
    view.OnImageChange = [&](TImageKitView&) { ++changes; };
    OtherGraphic other;
    EXPECT_NO_THROW(view.Assign(&other));
    EXPECT_TRUE(samePixels(view.Bitmap(), picture));
    EXPECT_EQ(changes, 0);
}

TEST(ImageKitView, ResolutionInDotsPerCentimetreRoundsToNearest) {
    struct Case { int dpi; int perCm; };
    // 72 / 2.54 = 28.35 rounds to 28 and 96 / 2.54 = 37.8 to 38; a negative dpi rounds the same
    // way to -28.
    for (const Case c : {Case{0, 0}, Case{72, 28}, Case{96, 38}, Case{300, 118}, Case{600, 236}, Case{-72, -28}}) {
        TImageKitView view;
        view.SetDpi(c.dpi, c.dpi);
        EXPECT_EQ(view.DotsPerCmX(), c.perCm) << c.dpi;
        EXPECT_EQ(view.DotsPerCmY(), c.perCm) << c.dpi;
    }
}

TEST(ImageKitView, BackgroundSetterRefreshesAndNotifies) {
    TImageKitView view;
    CountingHost host;
    view.SetHost(&host);
    int changes = 0;
    view.OnImageChange = [&](TImageKitView&) { ++changes; };
    view.SetBackground(clRed);
    EXPECT_EQ(view.Background(), clRed);
    EXPECT_EQ(changes, 1);
    EXPECT_GE(host.invalidates, 1);
}

// A 105 x 80 picture fits the 105 x 105 control, so both largest offsets are 0 and every code from
// 0 to 8, one past the table included, leaves the view at 0, 0.
TEST(ImageKitView, PictureThatFitsTheControlNeverScrolls) {
    TImageKitView view;
    const TBitmap picture = patternPicture(105, 80);
    view.Assign(&picture);
    int maxX = -1, maxY = -1;
    view.GetMaxViewXY(maxX, maxY);
    EXPECT_EQ(maxX, 0);
    EXPECT_EQ(maxY, 0);
    for (int code = 0; code <= 8; ++code) {
        view.WMHScroll(code, 50);
        view.WMVScroll(code, 50);
        EXPECT_EQ(view.ViewX(), 0) << code;
        EXPECT_EQ(view.ViewY(), 0) << code;
    }
}

TEST(ImageKitView, ScrollMessagesAreClampedToTheLargestOffset) {
    TImageKitView view;
    const TBitmap picture = patternPicture(110, 300);  // MaxX 5, MaxY 195
    view.Assign(&picture);
    int maxX = 0, maxY = 0;
    view.GetMaxViewXY(maxX, maxY);
    // The largest offset is the picture side less the client side: 110 - 105 = 5 and 300 - 105 =
    // 195.
    ASSERT_EQ(maxX, 5);
    ASSERT_EQ(maxY, 195);
    int viewChanges = 0;
    view.OnViewChange = [&](TImageKitView&, int change) {
        EXPECT_EQ(change, 0);
        ++viewChanges;
    };
    struct Step { int code; int position; int expectedY; };
    // Line steps move 1 and page steps 10 here; SB_THUMBPOSITION ignores its position and keeps
    // 150, page down at the bottom stays at 195, code 9 changes nothing, and 0x10064 keeps its low
    // 16 bits, 0x64 = 100.
    const Step steps[] = {
        {SB_LINEUP, 0, 0},        {SB_LINEDOWN, 0, 1},      {SB_PAGEDOWN, 0, 11},
        {SB_PAGEUP, 0, 1},        {SB_THUMBTRACK, 150, 150}, {SB_THUMBPOSITION, 3, 150},
        {SB_BOTTOM, 0, 195},      {SB_PAGEDOWN, 0, 195},    {SB_TOP, 0, 0},
        {SB_THUMBTRACK, 0x10064, 100},  // only the message's 16 bits count
        {9, 0, 100},
    };
    for (const Step& s : steps) {
        view.WMVScroll(s.code, s.position);
        EXPECT_EQ(view.ViewY(), s.expectedY) << s.code;
    }
    // Every message announces a view change with code 0, even those that leave the offset where it
    // was.
    EXPECT_EQ(viewChanges, static_cast<int>(std::size(steps)));

    view.WMHScroll(SB_PAGEDOWN, 0);
    // Page down from 0 would pass MaxX, so it stops at 5.
    EXPECT_EQ(view.ViewX(), 5);
    view.WMHScroll(SB_TOP, 0);
    viewChanges = 0;
    view.WMHScroll(SB_LINEUP, 0);  // unchanged, yet repainted and announced
    EXPECT_EQ(view.ViewX(), 0);
    EXPECT_EQ(viewChanges, 1);
}

// With bars on, a 300 x 50 picture needs only the horizontal bar: Max is 300 - 1 = 299, Page is
// the client width, and client and surface lose ScrollBarSize rows while 50 rows still fit.
TEST(ImageKitView, ScrollBarAppearsForAWidePictureAndNarrowsTheClient) {
    TImageKitView view;
    CountingHost host;
    view.SetHost(&host);
    view.SetScrollBars(true);
    const TBitmap picture = patternPicture(300, 50);
    view.Assign(&picture);
    const TScrollBarState& h = view.ScrollBar(SB_HORZ);
    EXPECT_TRUE(h.Visible);
    EXPECT_EQ(h.Min, 0);
    EXPECT_EQ(h.Max, 299);
    EXPECT_EQ(h.Page, view.ClientWidth());
    EXPECT_FALSE(view.ScrollBar(SB_VERT).Visible);
    EXPECT_EQ(view.ClientWidth(), 105);
    EXPECT_EQ(view.ClientHeight(), 105 - view.ScrollBarSize());
    EXPECT_EQ(view.Surface().Height(), view.ClientHeight());
    EXPECT_GE(host.barChanges, 1);

    // Thumb tracking moves the bar's Pos along with the view; turning bars off hides the bar and
    // gives its rows back to the client.
    view.WMHScroll(SB_THUMBTRACK, 120);
    EXPECT_EQ(h.Pos, 120);
    view.SetScrollBars(false);
    EXPECT_FALSE(view.ScrollBar(SB_HORZ).Visible);
    EXPECT_EQ(view.ClientHeight(), 105);
}

TEST(ImageKitView, BarsVanishWhenTheNextPictureFitsTheOuterSize) {
    TImageKitView view;
    view.SetScrollBars(true);
    const TBitmap big = patternPicture(300, 300);
    view.Assign(&big);
    ASSERT_TRUE(view.ScrollBar(SB_HORZ).Visible);
    ASSERT_TRUE(view.ScrollBar(SB_VERT).Visible);
    // Wider than the client area the bars leave, but no larger than the control.
    const TBitmap fits = patternPicture(100, 100);
    view.Assign(&fits);
    int maxX = -1, maxY = -1;
    view.GetMaxViewXY(maxX, maxY);
    EXPECT_EQ(maxX, 0);
    EXPECT_EQ(maxY, 0);
    EXPECT_FALSE(view.ScrollBar(SB_HORZ).Visible);
    EXPECT_FALSE(view.ScrollBar(SB_VERT).Visible);
}

TEST(ImageKitView, LayoutPullsTheOffsetBackWhenThePictureShrinks) {
    TImageKitView view;
    const TBitmap big = patternPicture(400, 400);
    view.Assign(&big);
    view.SetViewX(200);
    view.SetViewY(250);
    int viewChanges = 0;
    view.OnViewChange = [&](TImageKitView&, int) { ++viewChanges; };
    const TBitmap smaller = patternPicture(150, 120);
    view.Assign(&smaller);
    // The new largest offsets are 150 - 105 = 45 and 120 - 105 = 15, so both offsets are pulled
    // back to them; this one Assign gives two view-change notices.
    EXPECT_EQ(view.ViewX(), 45);
    EXPECT_EQ(view.ViewY(), 15);
    EXPECT_EQ(viewChanges, 2);
}

TEST(ImageKitView, PaintShowsTheScrolledPictureOnTheBackground) {
    TImageKitView view;
    view.SetBackground(RGB(1, 2, 3));
    const TBitmap picture = patternPicture(150, 60);
    view.Assign(&picture);
    view.Paint();
    // The picture covers surface columns 0 to 104 but only rows 0 to 59; rows from 60 down show
    // RGB(1, 2, 3), stored as Bgr{3, 2, 1}.
    EXPECT_EQ(surfaceAt(view, 0, 0), pixelAt(picture, 0, 0));
    EXPECT_EQ(surfaceAt(view, 104, 59), pixelAt(picture, 104, 59));
    EXPECT_EQ(surfaceAt(view, 10, 60), (Bgr{3, 2, 1}));
    EXPECT_EQ(surfaceAt(view, 104, 104), (Bgr{3, 2, 1}));
    view.SetViewX(30);  // paints at once
    // After scrolling by 30, surface column x shows picture column x + 30: column 0 shows 30 and
    // column 104 shows 134.
    EXPECT_EQ(surfaceAt(view, 0, 0), pixelAt(picture, 30, 0));
    EXPECT_EQ(surfaceAt(view, 104, 59), pixelAt(picture, 134, 59));
}

TEST(ImageKitView, EmptyPicturePaintsOnlyTheBackground) {
    TImageKitView view;
    view.SetBackground(clLime);
    view.Paint();
    EXPECT_EQ(surfaceAt(view, 0, 0), (Bgr{0, 255, 0}));
    EXPECT_EQ(surfaceAt(view, 104, 104), (Bgr{0, 255, 0}));
}

TEST(ImageKitView, ResizingTheControlRelaysOutTheView) {
    TImageKitView view;
    const TBitmap picture = patternPicture(300, 200);
    view.Assign(&picture);
    view.SetBounds(250, 150);
    int maxX = 0, maxY = 0;
    view.GetMaxViewXY(maxX, maxY);
    // A 250 x 150 control over a 300 x 200 picture gives 300 - 250 = 50 and 200 - 150 = 50, and
    // the surface takes the new width; at 400 x 400 the picture fits and both fall to 0.
    EXPECT_EQ(maxX, 50);
    EXPECT_EQ(maxY, 50);
    EXPECT_EQ(view.Surface().Width(), 250);
    view.SetBounds(400, 400);
    view.GetMaxViewXY(maxX, maxY);
    EXPECT_EQ(maxX, 0);
    EXPECT_EQ(maxY, 0);
}

class SelectionFrame : public ::testing::Test {
protected:
    // Each frame test starts from a one-colour 105 x 105 picture already painted, so frame pixels
    // stand out and a restore can be checked pixel by pixel.
    void SetUp() override {
        view.SetHost(&host);
        view.Assign(&picture);
        view.Paint();
    }
    TBitmap picture = uniformPicture(105, 105, Bgr{40, 80, 120});
    TImageKitView view;
    CountingHost host;
};

TEST_F(SelectionFrame, LargeFrameIsSolidBlackWithWhiteDotsAndRestoresThePicture) {
    view.SetSelection(10, 20, 60, 50);
    EXPECT_TRUE(view.SelectionPresent());
    EXPECT_EQ(view.SelX1(), 10);
    EXPECT_EQ(view.SelY2(), 50);
    // Making a selection starts the animation at phase 1 with a 300 ms frame timer.
    EXPECT_EQ(view.FramePhase(), 1);
    EXPECT_TRUE(host.timerEnabled);
    EXPECT_EQ(host.timerInterval, 300);
    // Black outline with white dots starting one pixel in at phase 1.
    EXPECT_EQ(surfaceAt(view, 10, 20), (Bgr{0, 0, 0}));
    EXPECT_EQ(surfaceAt(view, 11, 20), (Bgr{255, 255, 255}));
    EXPECT_EQ(surfaceAt(view, 35, 35), (Bgr{40, 80, 120}));  // inside untouched
    int frameDots = 0;
    for (int x = 10; x <= 60; ++x) frameDots += surfaceAt(view, x, 20) == Bgr{255, 255, 255};
    EXPECT_GT(frameDots, 10);

    // Twelve ticks keep the phase within 1 to MinFrame - 1.
    for (int tick = 0; tick < 12; ++tick) view.AnimateSelection();
    EXPECT_GE(view.FramePhase(), 1);
    EXPECT_LT(view.FramePhase(), MinFrame);

    // Clearing stops the timer and puts the save-under pieces back, so no frame pixel is left
    // anywhere on the surface.
    view.ClearSelection();
    EXPECT_FALSE(host.timerEnabled);
    for (int y = 0; y < 105; ++y)
        for (int x = 0; x < 105; ++x) ASSERT_EQ(surfaceAt(view, x, y), (Bgr{40, 80, 120})) << x << "," << y;
}

TEST_F(SelectionFrame, SmallFrameIsAnInvertedOutline) {
    view.SetSelection(30, 30, 34, 50);  // narrower than the dash period
    // Sides shorter than MinFrame are drawn inverted: Bgr{40, 80, 120} becomes 255 - 40, 255 - 80,
    // 255 - 120 = {215, 175, 135}.
    EXPECT_EQ(surfaceAt(view, 30, 30), (Bgr{215, 175, 135}));
    EXPECT_EQ(surfaceAt(view, 34, 50), (Bgr{215, 175, 135}));
    EXPECT_EQ(surfaceAt(view, 32, 40), (Bgr{40, 80, 120}));
    view.ClearSelection();
    EXPECT_EQ(surfaceAt(view, 30, 30), (Bgr{40, 80, 120}));
}

TEST_F(SelectionFrame, StillFrameStopsTheTimer) {
    view.SetAnimatedSel(false);
    view.SetSelection(10, 10, 60, 60);
    // A still frame is still drawn, but the timer is reported with an interval of 0.
    EXPECT_EQ(host.timerInterval, 0);
    EXPECT_EQ(surfaceAt(view, 10, 10), (Bgr{0, 0, 0}));
}

TEST_F(SelectionFrame, FollowsTheViewOffset) {
    TBitmap big = uniformPicture(300, 300, Bgr{40, 80, 120});
    view.Assign(&big);
    view.SetViewX(20);
    view.SetSelection(40, 40, 80, 80);
    // Selection coordinates are picture coordinates: with ViewX 20 the left side at 40 lands on
    // surface column 20, while column 19 and the inside keep the picture's colour.
    EXPECT_EQ(surfaceAt(view, 20, 40), (Bgr{0, 0, 0}));
    EXPECT_EQ(surfaceAt(view, 19, 40), (Bgr{40, 80, 120}));
    EXPECT_EQ(surfaceAt(view, 40, 60), (Bgr{40, 80, 120}));
}

TEST_F(SelectionFrame, NotDrawnOnScreensOfFewColours) {
    const int saved = TImageKitView::ScreenBits;
    // ScreenBits is shared by all views, so the test sets 8 and puts the old value back; at 8 bits
    // no frame is drawn and the phase stays 0.
    TImageKitView::ScreenBits = 8;
    view.SetSelection(10, 10, 60, 60);
    EXPECT_EQ(view.FramePhase(), 0);
    EXPECT_EQ(surfaceAt(view, 10, 10), (Bgr{40, 80, 120}));
    TImageKitView::ScreenBits = saved;
}

// Destroying the view tells the attached processing component, which drops its pointer; its
// operations then run without a view and do not throw.
TEST(ImageKitView, ProcessingComponentLosesTheBitmapWhenTheViewGoes) {
    TImageKitProc proc;
    {
        TImageKitView view;
        proc.SetAttachedImageKit(&view);
        EXPECT_EQ(proc.AttachedImageKit(), &view);
    }
    EXPECT_EQ(proc.AttachedImageKit(), nullptr);
    EXPECT_NO_THROW(proc.Flip(fdHorizontal));
    EXPECT_NO_THROW(proc.Resample(10, 10, rfTriangle));
}
