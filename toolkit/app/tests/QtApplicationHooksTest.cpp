// The application, screen and timer objects served by Qt: the hour-glass cursor,
// exceptions in a message box, minimising, and a component timer inside a modal dialog.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <stdexcept>

#include "platform/qt/QtLoopHost.h"
#include "platform/qt/tests/QtTestApplication.h"
#include "platform/tray/CaptionedMessageBox.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/Forms.h"
#include "toolkit/app/QtApplicationHooks.h"
#include "toolkit/app/Timer.h"

namespace {

// Each test starts with the hooks installed, after qtTestApplication() as the hooks' header asks.
// TearDown returns the cursor to the default while the cursor hook is still set, so Qt's override
// cursor is removed before the hooks are cleared. Later tests then meet the application and screen
// objects without hooks.
class QtApplicationHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtTestApplication();
        installQtApplicationHooks();
    }
    void TearDown() override {
        Screen->SetCursor(crDefault);
        Screen->OnCursorChange = nullptr;
        Application->OnShowException = nullptr;
        Application->OnMinimize = nullptr;
    }
};

TEST_F(QtApplicationHooksTest, HourGlassIsOneOverrideCursorUntilTheDefaultReturns) {
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // showCursor finds no override yet, so it sets one with the wait shape.
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Set twice (a nested busy operation), one return to the default clears it.
    Screen->SetCursor(crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A default cursor with nothing overridden leaves the restore loop with nothing to do.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtApplicationHooksTest, ShownExceptionAppearsInAMessageBoxWithTheTitle) {
    Application->Title = "Parlune Player";
    QString caption;
    QString text;
    int width = 0;
    // The zero-delay shot runs inside the message box's own event loop once exec() has started. It
    // reads the box and accepts it, so ShowException returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        caption = box->windowTitle();
        text = box->text();
        width = box->width();
        box->accept();
    });
    Application->ShowException(std::runtime_error("Stream read error"));
    EXPECT_EQ(caption, "Parlune Player");
    // showException adds the full stop that the message lacked.
    EXPECT_EQ(text, "Stream read error.");
    // The caption is not cut short by a short message.
    EXPECT_GE(width, parlune::platform::captionWidth(caption));
}

TEST_F(QtApplicationHooksTest, MinimizeMinimisesTheVisibleWindows) {
    QWidget shown;
    shown.show();
    QWidget hidden;
    // minimizeAll only touches visible windows, so the never-shown widget is not shown minimised.
    Application->Minimize();
    EXPECT_TRUE(shown.isMinimized());
    EXPECT_FALSE(hidden.isVisible());
}

TEST(QtApplicationTimer, ComponentTimerTicksInsideAModalDialog) {
    qtTestApplication();
    const parlune::platform::QtLoopHost host;
    QDialog dialog;
    int ticks = 0;
    TTimer timer;
    timer.SetInterval(10);
    // On the third tick the handler disables its own timer, which update() allows because the
    // handler runs from a copy. It then accepts the dialog, ending exec() with Accepted.
    timer.SetOnTimer([&](TTimer* self) {
        if (++ticks == 3) {
            self->SetEnabled(false);
            dialog.accept();
        }
    });
    // If the timer never ticks inside the dialog's loop, this reject ends exec() after twenty
    // seconds with Rejected. The expectation then fails instead of the test hanging.
    QTimer::singleShot(std::chrono::seconds(20), &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
