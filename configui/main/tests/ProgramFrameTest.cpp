// The program's frame: a second start ends before the body without a hand-back; any other
// run posts command 41 to the waiting window as it ends, also when the body raised; an
// error a handler lets through is logged and shown, and the program goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/WindowNames.h"
#include "configui/main/ProgramFrame.h"
#include "platform/qt/EventGuard.h"
#include "platform/system/Instance.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitingWindow.h"
#include "toolkit/app/Application.h"

namespace {

// Each test gets a fresh waiting window; SetUp stops the test when its handle is 0, so no case
// posts a hand-back to a window that does not exist.
class ProgramFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(waiting.handle(), 0u); }

    // The commands pile up in the one waiting window over every run of a test, so a test that runs
    // the frame more than once compares only what came after its earlier runs.
    std::vector<WPARAM> delivered() { return waiting.commands(); }
    // A command line that asks for the hand-back to go to the waiting window; screenSaver switches
    // on screenSaverSettingsMode, which lets a second start run.
    TCommandLine handBack(bool screenSaver = false) const {
        TCommandLine line;
        line.screenSaverSettingsMode = screenSaver;
        line.handBack = true;
        line.handBackWindow = waiting.handle();
        return line;
    }

    parlune::test::WaitingWindow waiting;
};

TEST_F(ProgramFrame, TheHandBackIsPostedHoweverTheBodyEnds) {
    struct Case {
        const char* name;
        bool handBack;
        bool raises;
        int code;
        std::vector<WPARAM> expected;
    };
    const std::vector<WPARAM> ended {parlune::names::pcConfigurationEnded};
    // The raising case expects the frame to return 1 and still post the end command, so the
    // hand-back does not depend on the body returning.
    const Case cases[] = {
        {"returns", true, false, 0, ended},
        {"raises", true, true, 1, ended},
        {"no hand-back asked", false, false, 0, {}},
    };
    // How many commands had arrived before this case, so that each case checks only its own: after
    // "returns" posts one, before is 1 and "raises" looks at all[1..].
    std::size_t before = 0;
    for (const Case& c : cases) {
        // Starts from the hand-back line and then sets the flag from the case, so the third case
        // asks for no hand-back.
        TCommandLine line = handBack();
        line.handBack = c.handBack;
        int ran = 0;
        const int code = RunConfigurationProgram(line, [&] {
            ++ran;
            if (c.raises) throw std::runtime_error("the settings could not be read");
            return 0;
        });
        // The body must run exactly once, also in the case where it throws.
        EXPECT_EQ(ran, 1) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        const std::vector<WPARAM> all = delivered();
        EXPECT_EQ(std::vector<WPARAM>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.expected) << c.name;
        before = all.size();
    }
}

TEST_F(ProgramFrame, ASecondStartEndsSilentlyUnlessItEditsTheScreenSaver) {
    // Holding a semaphore under the instance name stands for a first copy that is still running,
    // so the next call counts as a second start.
    const HANDLE first = CreateSemaphore(nullptr, 0, 1, parlune::names::kConfigurationInstance);
    ASSERT_NE(first, 0);
    int ran = 0;
    // A plain second start returns 0 without running the body and posts nothing.
    EXPECT_EQ(RunConfigurationProgram(handBack(), [&] { return ++ran, 5; }), 0);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(delivered().empty());

    // In screen-saver settings mode the body runs despite the first copy and its 5 comes back.
    EXPECT_EQ(RunConfigurationProgram(handBack(true), [&] { return ++ran, 5; }), 5);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(delivered(), std::vector<WPARAM> {parlune::names::pcConfigurationEnded});
    // Releasing the name lets the next start run as a first one.
    CloseHandle(first);

    // Once the first has ended, a start runs again.
    EXPECT_EQ(RunConfigurationProgram(handBack(), [&] { return ++ran, 0; }), 0);
    EXPECT_EQ(ran, 2);
    // This is a running total: one command from the screen-saver run and one from this run.
    EXPECT_EQ(delivered().size(), 2u);
}

TEST(ProgramHandlers, AnErrorAHandlerLetsThroughIsLoggedAndShown) {
    std::vector<std::string> shown;
    // Collects the text of each error shown, in the order the errors arrive.
    Application->OnShowException = [&](const std::exception& error) { shown.push_back(error.what()); };
    ShowHandlerErrors();
    int after = 0;
    auto click = parlune::platform::guardedHandler([] { throw std::runtime_error("Stream read error"); });
    click();
    // A non-standard exception (an int) is shown with generic text and logged as an unknown
    // exception.
    parlune::log::guarded("The main window's activation", [] { throw 42; });
    ++after;   // the program goes on
    // The hook captures shown by reference, so it is cleared before shown goes out of scope.
    parlune::log::setErrorReporter(nullptr);
    Application->OnShowException = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"Stream read error", "An unexpected error occurred"}));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(parlune::test::logLinesWith("An event handler failed: Stream read error").size(), 1u);
    EXPECT_EQ(parlune::test::logLinesWith("The main window's activation failed with an unknown exception").size(), 1u);
}

}  // namespace
