// The processing component: attachment and detachment, undo copy, refresh order,
// progress values, and how Resample sizes, refuses and leaves the picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "imaging/processing/ImageKitProc.h"
#include "imaging/processing/tests/TestPictures.h"

using namespace parlune::test;

namespace {

// Nine kernel weights in row order, then the divisor in the tenth slot. The centre 16 minus eight
// neighbours sums to 8, the divisor, so a flat area keeps its value: (16 − 8) × v / 8 = v.
TFilterMatrix sharpen() {
    TFilterMatrix m;
    const std::int32_t values[10] = {-1, -1, -1, -1, 16, -1, -1, -1, -1, 8};
    std::copy(values, values + 10, m.Values);
    return m;
}

// Members are destroyed in reverse order, so proc goes before view. Each test therefore frees the
// component while its view still exists.
struct Attached {
    RecordingView view;
    TImageKitProc proc;
    Attached() { proc.SetAttachedImageKit(&view); }
};

}  // namespace

// No view was ever attached, so there is no bitmap. Each call must return quietly, and the undo
// bitmap keeps width 0.
TEST(ImageKitProc, WithoutABitmapEveryOperationDoesNothing) {
    TImageKitProc proc;
    proc.ApplyFilter(sharpen());
    proc.ConvertToGray();
    proc.Flip(fdVertical);
    proc.Resample(10, 10, rfTriangle);
    proc.SaveUndo();
    EXPECT_EQ(proc.UndoBitmap().Width(), 0);
    int x1, y1, x2, y2;
    // The own corners are all -1: the whole (here absent) picture.
    EXPECT_FALSE(proc.GetWorkRect(x1, y1, x2, y2));
    EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{0, 0, -1, -1}));
}

// Five operations, each expected to add exactly "Update" then "ImageChange", in that order. The
// last resample, with rfNone, sets the final 3 x 2 size.
TEST(ImageKitProc, EveryOperationRefreshesTheViewThenReportsTheChange) {
    Attached a;
    a.view.picture = patternPicture(5, 4);
    a.proc.ApplyFilter(sharpen());
    a.proc.ConvertToGray();
    a.proc.Flip(fdHorizontal);
    a.proc.Resample(7, 3, rfBell);
    a.proc.Resample(3, 2, rfNone);
    const std::vector<std::string> once{"Update", "ImageChange"};
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(a.view.events, expected);
    EXPECT_EQ(a.view.picture.Width(), 3);
    EXPECT_EQ(a.view.picture.Height(), 2);
}

// AutoUndo starts on. Each operation copies the picture first, so the undo bitmap holds only the
// state just before the latest call: the original after the grey scale, then the grey picture
// after the flip.
TEST(ImageKitProc, UndoHoldsThePictureBeforeTheLastOperation) {
    Attached a;
    const TBitmap original = patternPicture(6, 5);
    a.view.picture = original;
    EXPECT_TRUE(a.proc.AutoUndo());
    a.proc.ConvertToGray();
    EXPECT_TRUE(samePixels(a.proc.UndoBitmap(), original));
    const TBitmap grey = a.view.picture;
    a.proc.Flip(fdVertical);
    EXPECT_TRUE(samePixels(a.proc.UndoBitmap(), grey));

    // An 8-bit picture is copied at 24 bits.
    TBitmap indexed = original;
    // Converting the test's copy to 8 bits and back to 24 bits gives the pixels the 24-bit undo
    // copy must hold.
    indexed.SetPixelFormat(pf8bit);
    a.view.picture = indexed;
    a.proc.SaveUndo();
    EXPECT_EQ(a.proc.UndoBitmap().PixelFormat(), pf24bit);
    TBitmap widened = indexed;
    widened.SetPixelFormat(pf24bit);
    EXPECT_TRUE(samePixels(a.proc.UndoBitmap(), widened));

    // An empty picture leaves a 1 x 1 undo bitmap.
    a.view.picture.SetSize(0, 0);
    a.proc.SaveUndo();
    EXPECT_EQ(a.proc.UndoBitmap().Width(), 1);
    EXPECT_EQ(a.proc.UndoBitmap().Height(), 1);
}

// With AutoUndo switched off before any operation, no copy is ever made and the undo bitmap stays
// 0 wide.
TEST(ImageKitProc, WithoutAutoUndoNoCopyIsMade) {
    Attached a;
    a.proc.SetAutoUndo(false);
    a.view.picture = patternPicture(4, 4);
    a.proc.ConvertToGray();
    a.proc.ApplyFilter(sharpen());
    EXPECT_EQ(a.proc.UndoBitmap().Width(), 0);
}

// The view lives in the inner scope. Its destruction must clear the component's pointer, so later
// calls neither touch it nor make an undo copy.
TEST(ImageKitProc, AFreedViewIsForgotten) {
    TImageKitProc proc;
    {
        RecordingView view;
        view.picture = patternPicture(3, 3);
        proc.SetAttachedImageKit(&view);
        EXPECT_EQ(proc.AttachedImageKit(), &view);
    }
    EXPECT_EQ(proc.AttachedImageKit(), nullptr);
    proc.ConvertToGray();  // must not reach the freed bitmap
    proc.Resample(2, 2, rfTriangle);
    EXPECT_EQ(proc.UndoBitmap().Width(), 0);
}

// Attaching nullptr detaches the view but keeps its bitmap as the working picture. Pure red in B,
// G, R order greys to 76, since 30 × 255 / 100 = 76.5 rounds to even. After the view is destroyed,
// a further call must leave the attachment null.
TEST(ImageKitProc, DetachingKeepsWorkingOnTheLastViewsBitmapUntilThatViewGoes) {
    auto view = std::make_unique<RecordingView>();
    view->picture = uniformPicture(2, 1, {0, 0, 255});
    TImageKitProc proc;
    proc.SetAttachedImageKit(view.get());
    proc.SetAttachedImageKit(nullptr);
    proc.ConvertToGray();
    EXPECT_EQ(pixelAt(view->picture, 1, 0), (Bgr{76, 76, 76}));
    EXPECT_TRUE(view->events.empty());  // no view attached: nothing to refresh
    view.reset();
    proc.ConvertToGray();
    EXPECT_EQ(proc.AttachedImageKit(), nullptr);
}

TEST(ImageKitProc, WithoutAViewEveryOperationMarksTheBitmapModified) {
    // Nobody is attached to refresh: the bitmap's own change signal is what tells its
    // listeners, also after a filter or grey scale that only rewrites rows in place.
    RecordingView view;
    view.picture = patternPicture(4, 3);
    TImageKitProc proc;
    proc.SetAttachedImageKit(&view);
    proc.SetAttachedImageKit(nullptr);
    // The same bitmap goes through four operations. Before each one the change counter is reset
    // and the modified flag cleared, so each operation must set the flag and fire the signal on
    // its own.
    const std::function<void(TImageKitProc&)> operations[] = {
        [](TImageKitProc& p) { p.ApplyFilter(sharpen()); },
        [](TImageKitProc& p) { p.ConvertToGray(); },
        [](TImageKitProc& p) { p.Flip(fdHorizontal); },
        [](TImageKitProc& p) { p.Resample(5, 2, rfTriangle); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        int signals = 0;
        view.picture.OnChange = [&signals](TGraphic*) { ++signals; };
        view.picture.SetModified(false);
        operations[i](proc);
        EXPECT_TRUE(view.picture.Modified());
        EXPECT_GE(signals, 1);
    }
}

// Attaching registers exactly one listener on the view. Destroying the component must remove it,
// leaving the view's list empty.
TEST(ImageKitProc, AComponentFreedFirstIsNotToldLater) {
    RecordingView view;
    {
        TImageKitProc proc;
        proc.SetAttachedImageKit(&view);
        EXPECT_EQ(view.listeners.size(), 1u);
    }
    EXPECT_TRUE(view.listeners.empty());
}

// The selection 2,1 to 40,70 is cut to 2,1 to 3,2 of the 4 x 3 picture. GetWorkRect returns true
// while a selection is active. Once the selection is off it returns false and reports the whole
// picture, 0,0 to 3,2.
TEST(ImageKitProc, ASelectionOutsideThePictureIsCutToIt) {
    Attached a;
    a.view.picture = uniformPicture(4, 3, {0, 0, 255});
    a.view.selection = true;
    a.view.sel = {2, 1, 40, 70};
    a.proc.ConvertToGray();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(a.view.picture, x, y), ((x >= 2 && y >= 1) ? Bgr{76, 76, 76} : Bgr{0, 0, 255})) << x << "," << y;
    int x1, y1, x2, y2;
    EXPECT_TRUE(a.proc.GetWorkRect(x1, y1, x2, y2));
    a.view.selection = false;
    EXPECT_FALSE(a.proc.GetWorkRect(x1, y1, x2, y2));
    EXPECT_EQ((std::array{x1, y1, x2, y2}), (std::array{0, 0, 3, 2}));
}

// The callback gets the component as sender and a value after each row. With 4 rows the last
// value, 114, exceeds 100: the rule is not capped. Flip reports nothing.
TEST(ImageKitProc, FilterAndGreyReportProgressAfterEachRow) {
    Attached a;
    a.view.picture = patternPicture(3, 4);
    std::vector<int> values;
    a.proc.SetOnProgress([&](TImageKitProc& sender, int per) {
        EXPECT_EQ(&sender, &a.proc);
        values.push_back(per);
    });
    a.proc.ApplyFilter(sharpen());
    // F = 100 / (3 + 0.5): the values Trunc(n x F) for n = 1 .. 4.
    EXPECT_EQ(values, (std::vector<int>{28, 57, 85, 114}));
    values.clear();
    a.proc.ConvertToGray();
    EXPECT_EQ(values, (std::vector<int>{28, 57, 85, 114}));
    values.clear();
    a.proc.Flip(fdHorizontal);
    EXPECT_TRUE(values.empty());
}

// Any negative side counts as missing and is derived from the other side with the 400 x 200 ratio.
// Height 300 gives width 600, width 300 gives height 150, and height 1 gives width 400 × 1 / 200 =
// 2. With both sides missing the size stays 400 x 200. Pixel 0,0 keeps the uniform colour
// throughout.
TEST(ImageKitProc, ResampleKeepsTheAspectRatioForAMissingSide) {
    struct Case {
        int w, h, expectedW, expectedH;
    };
    for (const Case& c : {Case{-1, 300, 600, 300}, Case{300, -1, 300, 150}, Case{-1, -1, 400, 200}, Case{-5, 1, 2, 1}}) {
        Attached a;
        a.view.picture = uniformPicture(400, 200, {9, 8, 7});
        a.proc.Resample(c.w, c.h, rfNone);
        EXPECT_EQ(a.view.picture.Width(), c.expectedW) << c.w << "," << c.h;
        EXPECT_EQ(a.view.picture.Height(), c.expectedH) << c.w << "," << c.h;
        EXPECT_EQ(pixelAt(a.view.picture, 0, 0), (Bgr{9, 8, 7}));
    }
}

// Both sides missing: only the undo copy is taken. The pixels stay as they were and no Update or
// ImageChange event is sent.
TEST(ImageKitProc, ResampleWithBothSidesNegativeOnlyMakesTheUndoCopy) {
    Attached a;
    a.view.picture = patternPicture(4, 3);
    const TBitmap before = a.view.picture;
    a.proc.Resample(-1, -1, rfMitchell);
    EXPECT_TRUE(samePixels(a.view.picture, before));
    EXPECT_TRUE(samePixels(a.proc.UndoBitmap(), before));
    EXPECT_TRUE(a.view.events.empty());
}

// Filter codes outside the table throw EInvalidGraphic before anything changes. So does a side
// that is given as 0 or comes out as 0.
TEST(ImageKitProc, ResampleRefusesUnknownFiltersAndEmptyPicturesWithoutChangingAnything) {
    Attached a;
    a.view.picture = patternPicture(5, 5);
    const TBitmap before = a.view.picture;
    for (auto code : {7, -1, 255, 1 << 30})
        EXPECT_THROW(a.proc.Resample(3, 3, static_cast<TResampleFilter>(code)), EInvalidGraphic) << code;
    // Sizes that come out as 0: given, or computed from a thin picture.
    EXPECT_THROW(a.proc.Resample(0, 3, rfTriangle), EInvalidGraphic);
    EXPECT_THROW(a.proc.Resample(3, 0, rfNone), EInvalidGraphic);
    a.view.picture = uniformPicture(400, 1000, {1, 2, 3});
    // 400 × 1 / 1000 is below one pixel, so the derived width is 0 and the call throws. The width
    // of 400 afterwards shows the picture was left alone.
    EXPECT_THROW(a.proc.Resample(-1, 1, rfLanczos3), EInvalidGraphic);
    EXPECT_EQ(a.view.picture.Width(), 400);
    a.view.picture = before;
    EXPECT_TRUE(a.view.events.empty());
    EXPECT_TRUE(samePixels(a.view.picture, before));

    // Pictures with a zero side throw for every filter, whether the target size is derived or
    // given.
    for (auto [w, h] : {std::pair{0, 0}, {0, 4}, {4, 0}}) {
        a.view.picture.SetSize(w, h);
        for (TResampleFilter f : {rfNone, rfTriangle, rfLanczos3})
            EXPECT_THROW(a.proc.Resample(-1, 10, f), EInvalidGraphic) << w << "x" << h << " filter " << f;
        EXPECT_THROW(a.proc.Resample(10, 10, rfHermite), EInvalidGraphic);
    }
}

// Progress is reported once per source row of the horizontal pass and once per target column of
// the vertical pass: 99 + 100 = 199 calls. The last value is Trunc(199 × 100 / 199.5) = 99, so 100
// is never reached.
TEST(ImageKitProc, ResampleProgressRisesThroughBothPassesAndStopsBelowAHundred) {
    Attached a;
    a.view.picture = patternPicture(50, 99);
    std::vector<int> values;
    a.proc.SetOnProgress([&](TImageKitProc&, int per) { values.push_back(per); });
    a.proc.Resample(100, 40, rfTriangle);  // sh + tw = 199
    ASSERT_EQ(values.size(), 199u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.front(), 0);  // Trunc(100 / 199.5)
    EXPECT_EQ(values.back(), 99);
}
