// The Qt loop host: posted messages from another program and timers reach our windows
// from Qt's event loop, also while a modal dialog runs its own loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "QtTestApplication.h"
#include "platform/qt/QtLoopHost.h"
#include "platform/system/Folders.h"
#include "platform/system/Processes.h"
#include "platform/windows/Windows.h"

namespace {

using parlune::platform::ChildProcess;

struct Recorder {
    std::vector<WPARAM> values;
    int ticks = 0;
    QDialog* dialog = nullptr;
    int quitAfterTicks = 0;
    std::chrono::milliseconds tickTakes{0};
    int giveUpAfterTicks = 0;
};
Recorder recorder;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_USER + 1:
        recorder.values.push_back(wParam);
        return 0;
    case WM_USER + 2:
        if (recorder.dialog)
            recorder.dialog->accept();
        return 0;
    case WM_TIMER:
        ++recorder.ticks;
        std::this_thread::sleep_for(recorder.tickTakes);
        if (recorder.ticks == recorder.giveUpAfterTicks) PostQuitMessage(6);
        if (recorder.ticks == recorder.quitAfterTicks) {
            KillTimer(window, wParam);
            if (recorder.dialog)
                recorder.dialog->accept();
            else
                PostQuitMessage(5);
        }
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

class QtLoopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtTestApplication();
        recorder = Recorder{};
        m_host = std::make_unique<parlune::platform::QtLoopHost>();
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = "QtLoopTestWindow";
        RegisterClass(&windowClass);
        m_window = CreateWindow("QtLoopTestWindow", "Qt loop test", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(m_window, 0u);
    }
    void TearDown() override {
        DestroyWindow(m_window);
        m_host.reset();
    }

    // Runs the dialog modally; a watchdog rejects it if the test's event never comes.
    bool runDialog(QDialog& dialog) {
        recorder.dialog = &dialog;
        QTimer::singleShot(std::chrono::seconds(20), &dialog, &QDialog::reject);
        bool accepted = dialog.exec() == QDialog::Accepted;
        recorder.dialog = nullptr;
        return accepted;
    }

    std::unique_ptr<parlune::platform::QtLoopHost> m_host;
    HWND m_window = 0;
};

TEST_F(QtLoopHostTest, InstallsItselfAsTheLoopHostWhileItLives) {
    EXPECT_EQ(&parlune::platform::loopHost(), m_host.get());
    m_host.reset();
    EXPECT_NE(&parlune::platform::loopHost(), nullptr);
    m_host = std::make_unique<parlune::platform::QtLoopHost>();
}

TEST_F(QtLoopHostTest, PostFromAnotherProgramReachesAWindowDuringAModalDialog) {
    QDialog dialog;
    int error = 0;
    auto peer = ChildProcess::start(parlune::platform::runningProgramFolder() / "window_peer",
                                    {"window_peer", "post", std::to_string(m_window), "5"}, {}, std::nullopt, &error);
    ASSERT_TRUE(peer) << error;
    EXPECT_TRUE(runDialog(dialog));
    EXPECT_EQ(recorder.values, (std::vector<WPARAM>{0, 1, 2, 3, 4}));
    EXPECT_EQ(peer->waitFor(std::chrono::seconds(10)), 0);
}

TEST_F(QtLoopHostTest, WindowTimerFiresInsideAModalDialog) {
    recorder.quitAfterTicks = 3;
    ASSERT_NE(SetTimer(m_window, 1, 20, nullptr), 0u);
    QDialog dialog;
    EXPECT_TRUE(runDialog(dialog));
    EXPECT_EQ(recorder.ticks, 3);
}

TEST_F(QtLoopHostTest, TimerTicksInQtsMainLoopAndTheQuitMessageEndsIt) {
    recorder.quitAfterTicks = 2;
    ASSERT_NE(SetTimer(m_window, 7, 15, nullptr), 0u);
    QTimer::singleShot(std::chrono::seconds(20), [] { QCoreApplication::exit(99); });
    EXPECT_EQ(parlune::platform::loopHost().run(), 5);
    EXPECT_EQ(recorder.ticks, 2);
}

TEST_F(QtLoopHostTest, ATimerSlowerThanItsPeriodLeavesQtsEventsTheirTurn) {
    // Each tick takes three periods: the timer is always due. Qt's own event (here the
    // end of the loop, as a signal's handler would end it) must still come through.
    recorder.tickTakes = std::chrono::milliseconds(30);
    recorder.giveUpAfterTicks = 300;   // 9 s: the event never came
    ASSERT_NE(SetTimer(m_window, 3, 10, nullptr), 0u);
    QTimer::singleShot(std::chrono::milliseconds(200), [] { QCoreApplication::exit(7); });
    EXPECT_EQ(parlune::platform::loopHost().run(), 7);
    EXPECT_LT(recorder.ticks, 300);
    KillTimer(m_window, 3);
}

TEST_F(QtLoopHostTest, ProcessPendingServesOurQueueAndQtsEvents) {
    bool qtEventRan = false;
    QTimer::singleShot(0, [&] { qtEventRan = true; });
    PostMessage(m_window, WM_USER + 1, 41, 0);
    PostMessage(m_window, WM_USER + 1, 42, 0);
    parlune::platform::loopHost().processPending();
    EXPECT_TRUE(qtEventRan);
    EXPECT_EQ(recorder.values, (std::vector<WPARAM>{41, 42}));
}

TEST_F(QtLoopHostTest, QuitTakenBeforeTheLoopRunsEndsItAtOnce) {
    PostQuitMessage(3);
    parlune::platform::loopHost().processPending();
    EXPECT_EQ(parlune::platform::loopHost().run(), 3);
}

}  // namespace

namespace {

TEST_F(QtLoopHostTest, QuitTakenOutsideTheLoopDoesNotEndLaterDialogs) {
    PostQuitMessage(4);
    parlune::platform::loopHost().processPending();
    QDialog dialog;
    recorder.quitAfterTicks = 2;
    ASSERT_NE(SetTimer(m_window, 3, 15, nullptr), 0u);
    // The dialog runs until the second tick accepts it.
    EXPECT_TRUE(runDialog(dialog));
    EXPECT_EQ(recorder.ticks, 2);
    EXPECT_EQ(parlune::platform::loopHost().run(), 4);
}

}  // namespace

namespace {

// A posted message whose handler runs a modal dialog (a message box, the conversion
// wait): the messages that arrive meanwhile must still be served inside it.
int nestedDepth = 0;
std::vector<WPARAM> nestedValues;

LRESULT nestingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        nestedValues.push_back(wParam);
        if (wParam == 0) {
            QDialog dialog;
            recorder.dialog = &dialog;
            QTimer::singleShot(std::chrono::seconds(20), &dialog, &QDialog::reject);
            ++nestedDepth;
            dialog.exec();
            --nestedDepth;
            recorder.dialog = nullptr;
        }
        return 0;
    }
    if (message == WM_USER + 2) {
        nestedValues.push_back(1000 + static_cast<WPARAM>(nestedDepth));
        if (recorder.dialog)
            recorder.dialog->accept();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Runs Qt's loop until done() holds (checked every 10 ms) or 25 seconds have passed.
void runQtUntil(const std::function<bool()>& done) {
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            QCoreApplication::exit(0);
    });
    check.start(10);
    QTimer::singleShot(std::chrono::seconds(25), [] { QCoreApplication::exit(99); });
    QCoreApplication::exec();
}

TEST_F(QtLoopHostTest, HandlerRunningAModalDialogStillGetsLaterMessages) {
    nestedValues.clear();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = nestingProc;
    windowClass.lpszClassName = "QtLoopNestingWindow";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("QtLoopNestingWindow", "nesting", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    int error = 0;
    // The peer posts 0 (which opens the dialog), 1, 2 and then the closing message.
    auto peer = ChildProcess::start(parlune::platform::runningProgramFolder() / "window_peer",
                                    {"window_peer", "post", std::to_string(window), "3"}, {}, std::nullopt, &error);
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->waitFor(std::chrono::seconds(10)), 0);
    // Everything has arrived on the socket; now let Qt's loop serve it.
    runQtUntil([] { return nestedValues.size() >= 4; });
    // The closing message ran inside the dialog (depth 1).
    EXPECT_EQ(nestedValues, (std::vector<WPARAM>{0, 1, 2, 1001}));
    DestroyWindow(window);
}

TEST_F(QtLoopHostTest, HandlerRunningAModalDialogGetsMessagesThatArriveDuringIt) {
    nestedValues.clear();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = nestingProc;
    windowClass.lpszClassName = "QtLoopNestingWindow2";
    RegisterClass(&windowClass);
    HWND window = CreateWindow("QtLoopNestingWindow2", "nesting", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    PostMessage(window, WM_USER + 1, 0, 0);
    std::unique_ptr<ChildProcess> peer;
    // Once the dialog runs, another program posts 0.. and the closing message.
    QTimer::singleShot(std::chrono::milliseconds(100), [&] {
        int error = 0;
        peer = ChildProcess::start(parlune::platform::runningProgramFolder() / "window_peer",
                                   {"window_peer", "post", std::to_string(window), "1"}, {}, std::nullopt, &error);
    });
    runQtUntil([] { return nestedValues.size() >= 3; });
    ASSERT_TRUE(peer);
    peer->waitFor(std::chrono::seconds(10));
    // The peer's 0 arrives while the first dialog runs and opens a second one inside it;
    // its closing message then closes that one.
    ASSERT_GE(nestedValues.size(), 3u);
    EXPECT_EQ(nestedValues[0], 0u);
    EXPECT_EQ(nestedValues[1], 0u);
    EXPECT_EQ(nestedValues[2], 1002u);
    DestroyWindow(window);
}

}  // namespace
