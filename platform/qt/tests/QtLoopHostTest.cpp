// The Qt loop host: posted messages from another program and timers reach our windows
// from Qt's event loop, also while a modal dialog runs its own loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <chrono>
#include <vector>

#include "platform/qt/QtLoopHost.h"
#include "platform/system/Folders.h"
#include "platform/system/Processes.h"
#include "platform/windows/Windows.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/Timer.h"

namespace {

using parlune::platform::ChildProcess;

QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "qtloop_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

struct Recorder {
    std::vector<WPARAM> values;
    int ticks = 0;
    QDialog* dialog = nullptr;
    int quitAfterTicks = 0;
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
        qtApplication();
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

TEST_F(QtLoopHostTest, ComponentTimerTicksInsideAModalDialog) {
    QDialog dialog;
    int ticks = 0;
    TTimer timer;
    timer.SetInterval(10);
    timer.SetOnTimer([&](TTimer* self) {
        if (++ticks == 3) {
            self->SetEnabled(false);
            dialog.accept();
        }
    });
    recorder.dialog = &dialog;
    QTimer::singleShot(std::chrono::seconds(20), &dialog, &QDialog::reject);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    recorder.dialog = nullptr;
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtLoopHostTest, ProcessMessagesServesOurQueueAndQtsEvents) {
    bool qtEventRan = false;
    QTimer::singleShot(0, [&] { qtEventRan = true; });
    PostMessage(m_window, WM_USER + 1, 41, 0);
    PostMessage(m_window, WM_USER + 1, 42, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(qtEventRan);
    EXPECT_EQ(recorder.values, (std::vector<WPARAM>{41, 42}));
}

TEST_F(QtLoopHostTest, QuitTakenBeforeTheLoopRunsEndsItAtOnce) {
    PostQuitMessage(3);
    Application->ProcessMessages();
    EXPECT_EQ(parlune::platform::loopHost().run(), 3);
}

}  // namespace
