// The smaller controls: grouped check buttons, status-bar panels, the image control's
// drawing as it reaches the screen, and the file list box's mask.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <fstream>

#include "tests/support/GuiTestApplication.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/controls/FileListBox.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/tests/ShowsWhole.h"
#include "toolkit/controls/StatusBar.h"
#include "toolkit/controls/ToolBar.h"

namespace {

using parlune::test::showsWhole;

TEST(ToolBar, GroupedCheckButtonsStayDownAndReleaseTheirNeighbours) {
    guiTestApplication();
    TToolBar bar;
    TToolButton* plain = bar.AddButton();
    bar.AddSeparator();
    TToolButton* a = bar.AddButton(tbsCheck, true);
    TToolButton* b = bar.AddButton(tbsCheck, true);
    bar.AddSeparator();
    TToolButton* c = bar.AddButton(tbsCheck, true);   // a group of its own
    TToolButton* free = bar.AddButton(tbsCheck, false);
    int clicks = 0;
    for (TToolButton* button : {plain, a, b, c, free}) button->OnClick = [&] { ++clicks; };

    a->click();
    EXPECT_TRUE(a->Down());
    b->click();
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    b->click();   // the one down stays down
    EXPECT_TRUE(b->Down());
    c->click();
    EXPECT_TRUE(c->Down());
    EXPECT_TRUE(b->Down());   // another group
    free->click();
    free->click();   // a lone check button toggles
    EXPECT_FALSE(free->Down());
    plain->click();
    EXPECT_FALSE(plain->Down());
    EXPECT_EQ(clicks, 7);

    // The program sets the state without a click.
    clicks = 0;
    a->SetDown(true);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicks, 0);
}

TEST(StatusBar, PanelsHoldTheirTextsAndShareTheWidthInProportion) {
    guiTestApplication();
    TStatusBar bar;
    bar.AddPanel(400, "FileName :");
    bar.AddPanel(100, "Size :");
    bar.AddPanel(50, "No. of Pics :");
    // Twice as wide as designed, so that every share is more than its text needs.
    bar.resize(1100, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    ASSERT_EQ(bar.PanelCount(), 3);
    bar.Panel(1).SetText("Size : 1024x768");
    EXPECT_EQ(bar.Panel(1).Text(), "Size : 1024x768");
    const auto labels = bar.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[1]->text(), QString("Size : 1024x768"));
    EXPECT_NEAR(labels[0]->width(), 800, 8);
    EXPECT_NEAR(labels[1]->width(), 200, 8);
    EXPECT_NEAR(labels[2]->width(), 100, 8);

    // A fixed text kept whole: the bar's least width gives its panel room for all of it,
    // the panels still sharing the width in proportion.
    TStatusBar hinted;
    hinted.AddPanel(100, "To select more than one picture, hold down the mouse button and drag.");
    hinted.AddPanel(50, "Size :");
    hinted.FitPanelText(0);
    hinted.resize(hinted.minimumWidth(), 20);
    hinted.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hinted));
    const auto hints = hinted.findChildren<QLabel*>();
    ASSERT_EQ(hints.size(), 2);
    EXPECT_GE(hints[0]->width(), hints[0]->sizeHint().width());
    EXPECT_NEAR(hints[1]->width() * 2, hints[0]->width(), 8);
}

TEST(StatusBar, WidthsFollowTheDesignWhereTextsFitAndNeverCutAShortText) {
    struct Case {
        const char* name;
        int available;
        std::vector<int> needs;
        std::vector<int> widths;
    };
    const std::vector<int> design {400, 100, 50};
    const Case cases[] = {
        {"every share holds its text", 600, {10, 10, 10}, {436, 109, 55}},
        {"a short share takes its need, the rest keep their proportions", 550, {10, 10, 100}, {360, 90, 100}},
        {"taking one need can leave another short", 550, {10, 95, 100}, {355, 95, 100}},
        {"needs that just fit", 570, {300, 150, 120}, {300, 150, 120}},
        {"too narrow: the widest designed panel gives up its room", 500, {300, 150, 120}, {230, 150, 120}},
        {"narrower still: the next widest gives up its room too", 200, {300, 150, 120}, {0, 80, 120}},
        {"no room at all", -4, {300, 150, 120}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SharePanelWidths(c.available, design, c.needs), c.widths);
    }
    // Equal designs: the panel further right keeps its text.
    EXPECT_EQ(SharePanelWidths(100, {50, 50}, {80, 80}), (std::vector<int> {20, 80}));
}

TEST(StatusBar, ShortTextsShowWholeInAnyFontAndOnANarrowBar) {
    guiTestApplication();
    QFont larger = QApplication::font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    for (const QFont& font : {QApplication::font(), larger}) {
        SCOPED_TRACE(font.pointSizeF());
        TStatusBar bar;
        bar.setFont(font);
        bar.AddPanel(390, "FileName :");
        bar.AddPanel(110, "Size :");
        bar.AddPanel(92, "No. of Pics :");
        bar.Panel(0).SetText("Filename: /home/someone/Pictures/Holidays/2019/Summer/On the beach at dawn.jpg");
        bar.Panel(1).SetText("Size : 1600x1200");
        bar.Panel(2).SetText("No. of pics : 400");
        const auto labels = bar.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 3);
        const int sizeNeeds = bar.Panel(1).TextWidth();
        const int countNeeds = bar.Panel(2).TextWidth();
        bar.resize(592, 20);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        // As designed, then as narrow as leaves the file name hardly any room.
        for (int width : {592, sizeNeeds + countNeeds + 20}) {
            SCOPED_TRACE(width);
            bar.resize(width, 20);
            EXPECT_TRUE(showsWhole(*labels[1]));
            EXPECT_TRUE(showsWhole(*labels[2]));
            EXPECT_LE(labels[0]->geometry().right(), labels[1]->x());
            EXPECT_LE(labels[1]->geometry().right(), labels[2]->x());
            EXPECT_LE(labels[2]->geometry().right(), bar.contentsRect().right());
        }
        // The file name, cut, shows where: its middle gives way to an ellipsis, and what
        // is left fits its panel.
        bar.resize(sizeNeeds + countNeeds + bar.Panel(0).TextWidth() / 2, 20);
        const QString cut = labels[0]->text();
        EXPECT_TRUE(cut.startsWith("Filename: /h")) << cut.toStdString();
        EXPECT_TRUE(cut.endsWith(".jpg")) << cut.toStdString();
        EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
        EXPECT_LE(labels[0]->fontMetrics().horizontalAdvance(cut), labels[0]->contentsRect().width());
        EXPECT_EQ(bar.Panel(0).Text(), "Filename: /home/someone/Pictures/Holidays/2019/Summer/On the beach at dawn.jpg");
        // Not room for both: the count stays whole, the size panel gives up the rest.
        bar.resize(countNeeds + 20, 20);
        EXPECT_TRUE(showsWhole(*labels[2]));
        EXPECT_EQ(labels[0]->width(), 0);
        EXPECT_LE(labels[2]->geometry().right(), bar.contentsRect().right());
    }
}

TEST(StatusBar, RoomKeptForTheWidestTextKeepsThePanelsStill) {
    guiTestApplication();
    TStatusBar bar;
    bar.AddPanel(390, "FileName :");
    bar.AddPanel(110, "Size :");
    bar.AddPanel(92, "No. of Pics :");
    bar.KeepRoomFor(2, "No. of pics : 400");
    bar.resize(592, 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const auto labels = bar.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    bar.Panel(2).SetText("No. of pics : 1");
    const QRect few = labels[2]->geometry();
    bar.Panel(2).SetText("No. of pics : 400");
    EXPECT_EQ(labels[2]->geometry(), few);
    EXPECT_TRUE(showsWhole(*labels[2]));
    // The bar asks for the room it keeps.
    EXPECT_GE(bar.minimumSizeHint().width(), labels[2]->sizeHint().width());
    EXPECT_GE(bar.sizeHint().width(), labels[2]->sizeHint().width());
    // Nor does its height follow its texts, an empty one included.
    const QSize asked = bar.sizeHint();
    for (int i = 0; i < 3; ++i) bar.Panel(i).SetText("");
    EXPECT_EQ(bar.sizeHint(), asked);
    EXPECT_GE(asked.height(), labels[2]->fontMetrics().height());
}

TEST(Image, DrawingShowsOnTheControlInItsColours) {
    guiTestApplication();
    QWidget window;
    TImage image(&window);
    image.SetSize(20, 10);
    image.Canvas().Brush.Color = RGB(0, 0, 0);
    image.Canvas().FillRect(Rect(0, 0, 20, 10));
    image.Canvas().Brush.Color = RGB(200, 10, 30);
    image.Canvas().FillRect(Rect(10, 0, 20, 5));
    const QImage shown = image.grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(15, 2), QColor(200, 10, 30));
    EXPECT_EQ(shown.pixelColor(15, 7), QColor(0, 0, 0));
    EXPECT_TRUE(image.Visible());
    image.SetVisible(false);
    EXPECT_FALSE(image.Visible());
}

// The one conversion into Qt's image: a 24-bit bitmap as it stands, rows top first; a
// palette bitmap through its colours; an empty one empty. And a graphic shown whole.
TEST(Image, BitmapsBecomeQtImagesInTheirColours) {
    guiTestApplication();
    TBitmap wide;
    wide.SetPixelFormat(pf24bit);
    wide.SetSize(3, 2);
    wide.Canvas().Brush.Color = RGB(10, 20, 30);
    wide.Canvas().FillRect(Rect(0, 0, 3, 2));
    wide.Canvas().Brush.Color = RGB(250, 128, 1);
    wide.Canvas().FillRect(Rect(2, 1, 3, 2));
    const QImage image = ImageOf(wide);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(2, 1), QColor(250, 128, 1));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 20, 30));

    TBitmap palette;
    palette.SetPixelFormat(pf8bit);
    palette.SetSize(2, 1);
    std::vector<TRGBQuad> colours(256);
    colours[1] = TRGBQuad{200, 100, 50, 0};   // blue, green, red
    palette.SetPalette(colours);
    palette.ScanLine(0)[0] = 1;
    palette.ScanLine(0)[1] = 0;
    const QImage fromPalette = ImageOf(palette);
    ASSERT_EQ(fromPalette.size(), QSize(2, 1));
    EXPECT_EQ(fromPalette.pixelColor(0, 0), QColor(50, 100, 200));
    EXPECT_EQ(fromPalette.pixelColor(1, 0), QColor(0, 0, 0));
    EXPECT_EQ(palette.PixelFormat(), pf8bit);   // the bitmap itself is left as it was

    EXPECT_TRUE(ImageOf(TBitmap()).isNull());

    TImage control;
    control.ShowGraphic(wide);
    EXPECT_EQ(control.size(), QSize(3, 2));
    EXPECT_EQ(control.grab().toImage().pixelColor(2, 1), QColor(250, 128, 1));
}

TEST(FileListBox, ListsTheFilesTheMaskNamesIgnoringCase) {
    const auto folder = parlune::test::freshFolder("files");
    for (const char* name : {"b.JPG", "a.bmp", "notes.txt", "c.tif", "d.tiff", "e.Pcx"})
        std::ofstream(folder / name) << "x";
    std::filesystem::create_directory(folder / "sub.bmp");
    TFileListBox box;
    box.SetMask("*.bmp;*.jpg;*.tif;*.gif;*.pcx;*.wmf;*.emf");
    box.SetDirectory(folder.string());
    ASSERT_EQ(box.Count(), 4);
    EXPECT_EQ(box.Item(0), "a.bmp");
    EXPECT_EQ(box.Item(1), "b.JPG");
    EXPECT_EQ(box.Item(2), "c.tif");
    EXPECT_EQ(box.Item(3), "e.Pcx");
    box.SetSelected(1, true);
    box.SetSelected(3, true);
    EXPECT_TRUE(box.Selected(1) && box.Selected(3) && !box.Selected(0));
    box.SetDirectory((folder / "missing").string());
    EXPECT_EQ(box.Count(), 0);
}

}  // namespace
