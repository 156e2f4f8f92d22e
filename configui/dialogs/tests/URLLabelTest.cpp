// The link label offscreen: the link each kind hands to the shell (through a recording
// subclass, and once through a recording desktop opener), what counts as a click, and
// its colours, underline and press movement.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "configui/dialogs/URLLabel.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/WidgetsTestApplication.h"

namespace {

constexpr TColor kBlue = 0xFF0000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x008000;

// Records what a click would hand to the shell instead of opening it.
class RecordingLabel : public TURLLabel {
public:
    using TURLLabel::TURLLabel;
    std::vector<std::string> opened;
    std::vector<std::string>* events = nullptr;

protected:
    void OpenLink(const std::string& link) override {
        opened.push_back(link);
        if (events) events->push_back("open");
    }
};

struct Shown {
    QApplication& application = parlune::test::widgetsTestApplication();
    QWidget window;
    RecordingLabel* label;
    Shown() : label(new RecordingLabel(&window)) {
        window.resize(300, 100);
        label->move(10, 10);
        label->SetCaption("www.kestrum.example");
        label->adjustSize();
        window.show();
    }
};

void enter(TURLLabel& label) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&label, &event);
}
void leave(TURLLabel& label) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&label, &event);
}

TEST(URLLabel, ClickOpensTheKindsPrefixAndTheWholeCaption) {
    const std::string longCaption = "www.kestrum.example/" + std::string(300, 'p');
    const struct {
        TLabelType type;
        std::string caption;
        std::vector<std::string> opened;
    } cases[] = {
        {hmHTTP, "www.kestrum.example", {"http://www.kestrum.example"}},
        {hmMAIL, "someone@kestrum.example", {"mailto:someone@kestrum.example"}},
        {hmFTP, "ftp.kestrum.example/pub", {"ftp://ftp.kestrum.example/pub"}},
        {hmHTTP, "", {"http://"}},
        {hmMAIL, "", {"mailto:"}},
        // No length limit: the whole caption goes.
        {hmHTTP, longCaption, {"http://" + longCaption}},
        {hmCUSTOM, "www.kestrum.example", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.substr(0, 40));
        Shown shown;
        std::vector<std::string> events;
        shown.label->events = &events;
        shown.label->OnClick = [&] { events.push_back("click"); };
        shown.label->SetLabelType(c.type);
        shown.label->SetCaption(c.caption);
        shown.label->resize(200, 20);
        QTest::mouseClick(shown.label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(shown.label->opened, c.opened);
        // OnClick always comes first.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "click");
        EXPECT_EQ(events.size(), 1 + c.opened.size());
    }
}

TEST(URLLabel, OnlyALeftPressAndReleaseOverTheLabelIsAClick) {
    Shown shown;
    RecordingLabel& label = *shown.label;
    const QPoint inside(3, 3);
    const QPoint outside(label.width() + 20, 3);
    QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, inside);
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_TRUE(label.opened.empty());
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(label.opened, (std::vector<std::string>{"http://www.kestrum.example"}));
}

TEST(URLLabel, ColoursAndUnderlineFollowTheSettingsAndTheMouse) {
    Shown shown;
    RecordingLabel& label = *shown.label;
    // As created: blue, underlined, the hand cursor; the press colour shows while the
    // left button is down and the normal colour returns on release.
    EXPECT_EQ(label.URLColStd(), kBlue);
    EXPECT_EQ(label.URLColPre(), kRed);
    EXPECT_EQ(label.FontColor(), kBlue);
    EXPECT_TRUE(label.Underlined());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    enter(label);
    EXPECT_EQ(label.FontColor(), kBlue);
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(label.FontColor(), kRed);
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(label.FontColor(), kBlue);
    leave(label);

    // The hover effect: no underline at once; hovering colours and underlines, leaving
    // restores both.
    label.SetEffect98(true);
    EXPECT_FALSE(label.Underlined());
    enter(label);
    EXPECT_EQ(label.FontColor(), kRed);
    EXPECT_TRUE(label.Underlined());
    leave(label);
    EXPECT_EQ(label.FontColor(), kBlue);
    EXPECT_FALSE(label.Underlined());

    // A custom label is never underlined; hovering changes only its colour.
    label.SetEffect98(false);
    EXPECT_TRUE(label.Underlined());
    label.SetLabelType(hmCUSTOM);
    EXPECT_FALSE(label.Underlined());
    label.SetEffect98(true);
    label.SetEffect98(false);
    EXPECT_FALSE(label.Underlined());
    label.SetEffect98(true);
    enter(label);
    EXPECT_EQ(label.FontColor(), kRed);
    EXPECT_FALSE(label.Underlined());
    leave(label);

    // A green font makes green the normal link colour.
    QFont font = label.font();
    font.setPointSize(font.pointSize() + 2);
    label.SetFont(font, kGreen);
    EXPECT_EQ(label.URLColStd(), kGreen);
    EXPECT_EQ(label.FontColor(), kGreen);
    label.SetURLColStd(kBlue);
    EXPECT_EQ(label.FontColor(), kBlue);
}

TEST(URLLabel, AllowDownMovesTheLabelOnlyWhileTheLeftButtonIsHeld) {
    Shown shown;
    RecordingLabel& label = *shown.label;
    label.SetAllowDown(true);
    const int top = label.y();
    QTest::mousePress(&label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(label.y(), top);
    QTest::mouseRelease(&label, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(label.y(), top);
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(label.y(), top + 1);
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(label.y(), top);
}

// The real label hands its link to the desktop's default application for it (the mail
// program, the browser), without any helper program installed.
TEST(URLLabel, TheLinkReachesTheDesktopsApplicationWhole) {
    parlune::test::widgetsTestApplication();
    const struct {
        TLabelType type;
        const char* caption;
        const char* link;
    } cases[] = {
        {hmMAIL, "someone@kestrum.example?subject=Parlune wallpapers",
         "mailto:someone@kestrum.example?subject=Parlune wallpapers"},
        {hmHTTP, "www.kestrum.example/parlune", "http://www.kestrum.example/parlune"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        parlune::test::DesktopOpenerRecorder opener;
        TURLLabel label;
        label.SetLabelType(c.type);
        label.SetCaption(c.caption);
        label.Click();
        EXPECT_EQ(opener.waitForRun(), std::vector<std::string>{c.link});
    }
}

}  // namespace
