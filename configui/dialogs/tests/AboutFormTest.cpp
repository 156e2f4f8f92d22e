// The about box offscreen: its pictures from the program's JPEG resources, the home-page
// link, and the ways it closes.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>

#include "configui/dialogs/AboutForm.h"
#include "configui/dialogs/URLLabel.h"
#include "tests/support/WidgetsTestApplication.h"

namespace {

// How many different colours an image control shows (a blank or failed picture has one
// or none).
std::size_t colours(TImage& control) {
    const QImage image = control.grab().toImage();
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) seen.insert(image.pixel(x, y));
    return seen.size();
}

TEST(AboutForm, ShowsItsPicturesAndTheHomePageLink) {
    parlune::test::widgetsTestApplication();
    TAboutForm form;
    EXPECT_EQ(form.windowTitle(), "About Parlune");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_GE(form.width(), 433);
    EXPECT_GE(form.height(), 301);
    EXPECT_EQ(form.OKButton->text(), "&OK");
    EXPECT_EQ(form.Label9->text(), "Version 3.70");
    EXPECT_TRUE(form.Label9->font().bold());
    EXPECT_EQ(form.Label7->text(), "Internet Home Page :");

    // Each image control is its picture's size and shows it.
    EXPECT_EQ(form.BackGroundPicture.Width(), 320);
    EXPECT_EQ(form.BackGroundPicture.Height(), 200);
    EXPECT_EQ(form.BackGroundImage->size(), QSize(320, 200));
    EXPECT_EQ(form.LogoImage->size(), QSize(96, 96));
    EXPECT_EQ(ImageOf(form.LogoImage->Picture()).size(), QSize(96, 96));
    EXPECT_GT(colours(*form.BackGroundImage), 8u);
    EXPECT_GT(colours(*form.LogoImage), 2u);

    // Shown, nothing overlaps: the text panel stands below the picture and each wrapped
    // text has the lines it needs.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_GT(form.GroupBox1->geometry().top(), form.BackGroundImage->geometry().bottom());
    for (QLabel* label : {form.Label2, form.Label3})
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    form.hide();

    EXPECT_EQ(form.URLLabel1->LabelType(), hmHTTP);
    EXPECT_EQ(form.URLLabel1->Link(), "http://" + form.URLLabel1->Caption());
    EXPECT_FALSE(form.URLLabel1->Caption().empty());
    EXPECT_EQ(form.URLLabel1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form.URLLabel1->Underlined());
    EXPECT_EQ(form.URLLabel1->FontColor(), 0xFF0000);
}

TEST(AboutForm, OkEscapeAndTheCloseBoxCloseIt) {
    parlune::test::widgetsTestApplication();
    using Action = std::function<void(TAboutForm&)>;
    const struct {
        const char* name;
        Action close;
    } ways[] = {
        {"OK", [](TAboutForm& f) { f.OKButton->click(); }},
        {"Escape", [](TAboutForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"Enter", [](TAboutForm& f) { QTest::keyClick(&f, Qt::Key_Return); }},
        {"close box", [](TAboutForm& f) { f.close(); }},
    };
    TAboutForm form;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        form.show();
        ASSERT_TRUE(form.isVisible());
        way.close(form);
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
