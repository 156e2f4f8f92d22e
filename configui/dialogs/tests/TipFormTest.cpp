// The tip of the day offscreen: the tip cycle over the stored "TipIndex" (damaged values
// included), consecutive showings, and the check box's setting kept by every way of
// closing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <functional>

#include "catalogue/Settings.h"
#include "configui/dialogs/TipForm.h"
#include "tests/support/WidgetsTestApplication.h"

namespace {

// Settings is reset before and after each test, so TipIndex and ShowTipForm start from TSettings'
// defaults and nothing leaks between tests.
class TipFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        parlune::test::widgetsTestApplication();
        Settings = TSettings();
    }
    void TearDown() override { Settings = TSettings(); }
};

TEST_F(TipFormTest, NextTipAfterAnyStoredIndex) {
    const struct {
        int stored, next;
    } cases[] = {
        {0, 1}, {1, 2}, {10, 11}, {TipCount, 1}, {TipCount + 1, 1}, {50, 1}, {-1, 1}, {INT_MAX, 1}, {INT_MIN, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(NextTipIndex(c.stored), c.next) << c.stored;
}

TEST_F(TipFormTest, EveryShowingAndNextTipShowTheFollowingTip) {
    TTipForm form;
    EXPECT_EQ(form.windowTitle(), "Tip of the day");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.Label1->text(), "Did you know...");
    EXPECT_EQ(form.Button1->text(), "&Close");
    EXPECT_EQ(form.Button2->text(), "&Next Tip");
    EXPECT_EQ(form.ShowTipCheck->text(), "Show tips on start-up");
    EXPECT_GE(form.width(), 411);
    EXPECT_GE(form.height(), 228);
    EXPECT_GE(form.TipLabel->width(), 317);

    // First run: tip 1, whose carriage returns show as line breaks.
    form.show();
    // From default settings, the first showing lands on tip 1.
    EXPECT_EQ(Settings.TipIndex, 1);
    EXPECT_TRUE(form.TipLabel->text().startsWith("To start using parlune : \n\nFirst add a new picture group"));
    // Closing and showing the same form again counts as a new showing and moves one tip on.
    form.Button1->click();
    // Opened again (from the menu): the next tip.
    form.show();
    EXPECT_EQ(Settings.TipIndex, 2);
    EXPECT_EQ(form.TipLabel->text(), "Double clicking on the preview window, sets that picture as the wallpaper.");
    form.Button2->click();
    EXPECT_EQ(Settings.TipIndex, 3);
    EXPECT_EQ(form.TipLabel->text(), "Double clicking on a picture sets/unsets favourite.");
    // Round the end of the list.
    Settings.TipIndex = TipCount - 1;
    form.Button2->click();
    EXPECT_EQ(Settings.TipIndex, TipCount);
    // The stored text keeps its "\r" breaks; only the label's text has them as "\n".
    EXPECT_NE(form.Tips[TipCount].find("cycling.\r\rTo disable it"), std::string::npos);
    EXPECT_TRUE(form.TipLabel->text().startsWith("The Active Desktop feature of Windows 98 can result in slow "
                                                 "picture cycling.\n\nTo disable it"));
    form.Button2->click();
    EXPECT_EQ(Settings.TipIndex, 1);
    form.Button1->click();
}

TEST_F(TipFormTest, ADamagedStoredIndexStartsAgainAtTheFirstTip) {
    // TipCount is the last valid tip, so it wraps to 1 just as the damaged values do.
    for (int stored : {TipCount, 12, 1000000, INT_MAX, -7}) {
        SCOPED_TRACE(stored);
        TTipForm form;
        Settings.TipIndex = stored;
        form.show();
        EXPECT_EQ(Settings.TipIndex, 1);
        // The first 24 characters are tip 1's opening words.
        EXPECT_EQ(form.TipLabel->text().toStdString().substr(0, 24), "To start using parlune :");
        form.Button1->click();
    }
}

TEST_F(TipFormTest, EveryWayOfClosingKeepsTheCheckBoxsSetting) {
    using Action = std::function<void(TTipForm&)>;
    const struct {
        const char* name;
        Action close;
    } ways[] = {
        {"Close", [](TTipForm& f) { f.Button1->click(); }},
        {"Enter presses Close", [](TTipForm& f) { QTest::keyClick(&f, Qt::Key_Return); }},
        {"Escape presses Close", [](TTipForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"the window manager's close", [](TTipForm& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        for (bool tick : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (tick ? " ticked" : " unticked"));
            // A fresh form for each pass, so one pass's check box state cannot carry into the
            // next.
            TTipForm form;
            // The setting starts opposite to the value ticked below, so the final check proves
            // closing stored the box rather than leaving the old value.
            Settings.ShowTipForm = !tick;
            form.show();
            EXPECT_EQ(form.ShowTipCheck->isChecked(), !tick);
            form.ShowTipCheck->setChecked(tick);
            way.close(form);
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(Settings.ShowTipForm, tick);
        }
    }
}

}  // namespace
