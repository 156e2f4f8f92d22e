// The application and screen objects: message processing, running and ending the loop,
// exceptions, the screen's size and cursor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/windows/Windows.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/Forms.h"

namespace {

std::vector<WPARAM> received;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        received.push_back(wParam);
        if (wParam == 99)
            Application->Terminate();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND makeWindow() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = recordingProc;
    windowClass.lpszClassName = "ApplicationTestWindow";
    RegisterClass(&windowClass);
    return CreateWindow("ApplicationTestWindow", "Application Test", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

TEST(Application, ProcessMessagesDeliversWhatIsQueuedWithoutWaiting) {
    received.clear();
    HWND window = makeWindow();
    ASSERT_NE(window, 0u);
    Application->ProcessMessages();  // nothing queued: returns at once
    PostMessage(window, WM_KEYDOWN, 40, 0);
    PostMessage(window, WM_KEYDOWN, 41, 0);
    Application->ProcessMessages();
    EXPECT_EQ(received, (std::vector<WPARAM>{40, 41}));
    DestroyWindow(window);
}

TEST(Application, TerminateInAHandlerEndsRun) {
    // Terminate ends the program's loop for good: a test of it leaves the application
    // object of its process ended, so it runs in a process of its own.
    if (!parlune::test::inProcessOfItsOwn()) return;
    received.clear();
    HWND window = makeWindow();
    PostMessage(window, WM_KEYDOWN, 1, 0);
    PostMessage(window, WM_KEYDOWN, 99, 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(received, (std::vector<WPARAM>{1, 99}));
    DestroyWindow(window);
}

TEST(Application, TerminateBeforeRunMakesRunReturnAtOnce) {
    if (!parlune::test::inProcessOfItsOwn()) return;
    // As in a program whose whole job runs while its form is created.
    Application->Terminate();
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

TEST(Application, ShowExceptionGoesToTheHookWhenOneIsSet) {
    std::string shown;
    Application->OnShowException = [&](const std::exception& error) { shown = error.what(); };
    Application->ShowException(std::runtime_error("Stream read error"));
    EXPECT_EQ(shown, "Stream read error");
    Application->OnShowException = nullptr;
    testing::internal::CaptureStderr();
    Application->ShowException(std::runtime_error("Out of memory"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Out of memory\n");
}

TEST(Application, MinimizeWithoutAWindowSystemDoesNothing) {
    Application->Minimize();
    int minimised = 0;
    Application->OnMinimize = [&] { ++minimised; };
    Application->Minimize();
    EXPECT_EQ(minimised, 1);
    Application->OnMinimize = nullptr;
}

TEST(Application, HelpContentsOpensTheHelpFile) {
    parlune::test::DesktopOpenerRecorder opener;
    const auto folder = parlune::test::freshFolder("help");
    const auto help = folder / "help.html";
    std::ofstream(help) << "<!DOCTYPE html>\n";
    Application->HelpFile = help.string();
    EXPECT_TRUE(Application->HelpCommand(HELP_CONTENTS, 0));
    EXPECT_EQ(opener.waitForRun(), (std::vector<std::string>{help.string()}));
    Application->HelpFile.clear();
}

// A window's help context opens the page at the topic's anchor, the file's path escaped
// as a link.
TEST(Application, HelpContextOpensTheHelpFileAtTheTopic) {
    parlune::test::DesktopOpenerRecorder opener;
    const auto help = parlune::test::freshFolder("help topic") / "help #1.html";
    std::ofstream(help) << "<!DOCTYPE html>\n";
    Application->HelpFile = help.string();
    EXPECT_TRUE(Application->HelpCommand(HELP_CONTEXT, 1008));
    const auto run = opener.waitForRun();
    EXPECT_EQ(run, (std::vector<std::string>{parlune::test::DesktopOpenerRecorder::uri(help) + "#context-1008"}));
    ASSERT_EQ(run.size(), 1u);
    EXPECT_NE(run[0].find("help%20topic/help%20%231.html#"), std::string::npos) << run[0];
    Application->HelpFile.clear();
}

TEST(Application, HelpCommandOpensNothingWithoutAHelpFileOrForAnotherCommand) {
    parlune::test::DesktopOpenerRecorder opener;
    const auto help = parlune::test::freshFolder("no-help") / "help.html";
    const struct {
        std::string helpFile;
        unsigned command;
        std::intptr_t data;
    } cases[] = {
        {"", HELP_CONTENTS, 0},
        {"", HELP_CONTEXT, 1008},
        {help.string(), HELP_CONTENTS, 0},   // missing
        {help.string(), HELP_CONTEXT, 1008}, // missing
        {help.string(), HELP_CONTEXT, 0},    // no topic
        {help.string(), 2, 0},               // another command
    };
    for (const auto& c : cases) {
        if (&c == &cases[4]) std::ofstream(help) << "<!DOCTYPE html>\n";
        Application->HelpFile = c.helpFile;
        EXPECT_FALSE(Application->HelpCommand(c.command, c.data)) << c.helpFile << " " << c.command << " " << c.data;
    }
    Application->HelpFile.clear();
    EXPECT_FALSE(opener.ran());
    // The help file that is not there is named in the log, once for each command (as the
    // link to its topic for the context).
    const auto lines = parlune::test::logLinesWith(help.string());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Cannot open \"" + help.string() + "\": there is no such file"), std::string::npos);
    EXPECT_NE(lines[1].find("Cannot open \"file://" + help.string() + "#context-1008\": there is no such file"),
              std::string::npos);
}

TEST(ScreenObject, SizeAndCursor) {
    unsetenv("DISPLAY");
    setenv("PARLUNE_SCREEN", "640x480", 1);
    EXPECT_EQ(Screen->Width(), 640);
    EXPECT_EQ(Screen->Height(), 480);

    std::vector<TCursor> shown;
    Screen->OnCursorChange = [&](TCursor cursor) { shown.push_back(cursor); };
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(shown, (std::vector<TCursor>{crHourGlass, crDefault}));
    Screen->OnCursorChange = nullptr;
}

}  // namespace
