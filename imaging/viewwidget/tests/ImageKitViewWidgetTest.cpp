// The view on a real Qt widget (offscreen): the picture and background as grabbed pixels,
// scrolling through the widget's bars, and the selection frame ticking on Qt's timer.
#include "imaging/viewwidget/ImageKitViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "imaging/processing/tests/TestPictures.h"
#include "imaging/viewwidget/ViewCursors.h"

using namespace parlune::test;

namespace {

// Returns at once when an application already exists, so fixtures and plain tests can both call
// it; the offscreen platform is set only when QT_QPA_PLATFORM is unset, so a platform chosen
// outside the test is kept. argc and argv are static because QApplication keeps referring to them
// for its whole life.
void ensureApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "viewwidget_tests";
    static char* argv[] = {name, nullptr};
    // Kept for the whole process: Qt wants one application object before any widget.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Reorders Qt's red, green, blue into Bgr's blue, green, red and drops alpha, so grabbed pixels
// compare directly with pixelAt of the test picture.
Bgr grabbed(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return Bgr{static_cast<std::uint8_t>(qBlue(c)), static_cast<std::uint8_t>(qGreen(c)),
               static_cast<std::uint8_t>(qRed(c))};
}

class ViewWidget : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // ScreenBits is a class-wide value, so each test resets it to 24 rather than inherit whatever
    // an earlier test left.
    void SetUp() override { TImageKitView::ScreenBits = 24; }
    // Pending events are processed first so the resize, show and setter calls have laid out and
    // repainted the widget before its pixels are taken.
    QImage grab() {
        QApplication::processEvents();
        return widget->grab().toImage();
    }
    // Keeps the event loop running for ms milliseconds so timers get to fire; each pass waits at
    // most 10 ms for new events.
    void waitEvents(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Declared before the widget, so the view is built first and destroyed last; the widget sits
    // in a unique_ptr so a test can destroy it early.
    TImageKitView view;
    std::unique_ptr<TImageKitViewWidget> widget = std::make_unique<TImageKitViewWidget>(view);
};

}  // namespace

TEST_F(ViewWidget, ShowsThePictureOnTheBackground) {
    // RGB(0, 0, 200) is blue 200, which grabbed reads back as Bgr{200, 0, 0}.
    view.SetBackground(RGB(0, 0, 200));
    const TBitmap picture = patternPicture(80, 50);
    view.Assign(&picture);
    widget->resize(120, 90);
    widget->show();
    const QImage image = grab();
    ASSERT_EQ(image.width(), 120);
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 49}, {40, 25}, {3, 47}})
        EXPECT_EQ(grabbed(image, x, y), pixelAt(picture, x, y)) << x << "," << y;
    // Points right of the 80-wide picture and below its 50 rows show the background, so the
    // picture sits unscaled at the top-left corner.
    EXPECT_EQ(grabbed(image, 100, 10), (Bgr{200, 0, 0}));
    EXPECT_EQ(grabbed(image, 10, 70), (Bgr{200, 0, 0}));
    EXPECT_EQ(view.ClientWidth(), 120);
}

// A 400 x 60 picture in a 200 x 100 widget needs only horizontal scrolling: 60 rows fit in 100.
TEST_F(ViewWidget, ScrollBarsScrollTheView) {
    view.SetScrollBars(true);
    const TBitmap picture = patternPicture(400, 60);
    view.Assign(&picture);
    widget->resize(200, 100);
    widget->show();
    QApplication::processEvents();
    QScrollBar& bar = widget->HorizontalBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_FALSE(widget->VerticalBar().isVisible());
    EXPECT_EQ(bar.pageStep(), 200);
    EXPECT_EQ(bar.maximum(), 200);  // the last page starts at picture width - client width

    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.ViewX(), 1);
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.ViewX(), 11);  // a page of the view is ten pixels
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.ViewX(), 200);
    EXPECT_EQ(bar.value(), 200);
    QImage image = grab();
    // At the maximum of 200, widget column 0 shows picture column 200 and column 199 shows the
    // last picture column, 399.
    EXPECT_EQ(grabbed(image, 0, 0), pixelAt(picture, 200, 0));
    EXPECT_EQ(grabbed(image, 199, 30), pixelAt(picture, 399, 30));

    bar.setSliderPosition(50);  // dragging the thumb
    EXPECT_EQ(view.ViewX(), 50);
    image = grab();
    EXPECT_EQ(grabbed(image, 0, 10), pixelAt(picture, 50, 10));
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view.ViewX(), 0);
}

// 300 x 300 needs both bars at 150 x 150; at 320 x 320 the picture fits, the bars go and the
// client area is the whole widget width.
TEST_F(ViewWidget, GrowingTheWidgetHidesTheBars) {
    view.SetScrollBars(true);
    const TBitmap picture = patternPicture(300, 300);
    view.Assign(&picture);
    widget->resize(150, 150);
    widget->show();
    QApplication::processEvents();
    EXPECT_TRUE(widget->HorizontalBar().isVisible());
    EXPECT_TRUE(widget->VerticalBar().isVisible());
    widget->resize(320, 320);
    QApplication::processEvents();
    EXPECT_FALSE(widget->HorizontalBar().isVisible());
    EXPECT_FALSE(widget->VerticalBar().isVisible());
    EXPECT_EQ(view.ClientWidth(), 320);
}

TEST_F(ViewWidget, SelectionFrameIsDrawnAndAnimatedOnTheTimer) {
    const TBitmap picture = uniformPicture(100, 100, Bgr{40, 80, 120});
    view.Assign(&picture);
    widget->resize(100, 100);
    widget->show();
    // One grab before the selection, so the frame is then drawn on an already painted view.
    grab();
    view.SetSelection(10, 10, 60, 40);
    EXPECT_TRUE(widget->FrameTimer().isActive());
    EXPECT_EQ(widget->FrameTimer().interval(), 300);
    QImage image = grab();
    // The frame's corner at (10, 10) is black while the interior at (30, 25) keeps the picture's
    // colour.
    EXPECT_EQ(grabbed(image, 10, 10), (Bgr{0, 0, 0}));
    EXPECT_EQ(grabbed(image, 30, 25), (Bgr{40, 80, 120}));
    const int phase = view.FramePhase();
    // 700 ms spans more than two 300 ms ticks, so the phase must have moved.
    waitEvents(700);
    EXPECT_NE(view.FramePhase(), phase);
    view.ClearSelection();
    EXPECT_FALSE(widget->FrameTimer().isActive());
    image = grab();
    EXPECT_EQ(grabbed(image, 10, 10), (Bgr{40, 80, 120}));
    EXPECT_EQ(grabbed(image, 60, 40), (Bgr{40, 80, 120}));
}

// Passes only if the calls after the widget is gone run without touching it.
TEST_F(ViewWidget, ViewOutlivingTheWidgetNoLongerCallsIt) {
    const TBitmap picture = patternPicture(30, 30);
    widget.reset();
    EXPECT_EQ(view.Host(), nullptr);
    view.Assign(&picture);
    view.SetSelection(1, 1, 20, 20);
    view.AnimateSelection();
}

TEST(ViewCursors, EightOwnPicturesUnderTheirNumbers) {
    ensureApplication();
    std::vector<QImage> pictures;
    for (int number = crZoomOut; number <= crCrossBox; ++number) {
        const QCursor cursor = ViewCursor(number);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << number;
        const QImage image = cursor.pixmap().toImage();
        ASSERT_EQ(image.width(), 32) << number;
        // Each picture is compared with every earlier one, so no two numbers share a picture.
        for (const QImage& other : pictures) EXPECT_NE(image, other) << number;
        pictures.push_back(image);
    }
    // The numbers just outside the range give the arrow.
    EXPECT_EQ(ViewCursor(1777).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ViewCursor(1786).shape(), Qt::ArrowCursor);
    TImageKitView view;
    TImageKitViewWidget widget(view);
    EXPECT_EQ(widget.cursor().pixmap().toImage(), ViewCursor(crViewCross).pixmap().toImage());
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(15, 15));
}
