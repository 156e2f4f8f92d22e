// The command line: the mode by the last argument and the hand-back by exactly two
// arguments, "Config" in any letter case and a window handle.
#include <gtest/gtest.h>

#include "configui/main/CommandLine.h"

namespace {

TEST(CommandLine, ModeAndHandBackAsTheArgumentsAsk) {
    struct Case {
        std::vector<std::string> arguments;
        bool screenSaver;
        bool handBack;
        HWND window;
    };
    const Case cases[] = {
        {{}, false, false, 0},
        {{"/SCREENSAVER"}, true, false, 0},
        {{"something", "/screensaver"}, true, false, 0},     // the last one counts, any case
        {{"/screensaver", "other"}, false, false, 0},
        {{"config", "1234"}, false, true, 1234},
        {{"CONFIG", "77"}, false, true, 77},
        {{"Config", "1234", "more"}, false, false, 0},       // three arguments: no hand-back
        {{"config", "window"}, false, false, 0},             // not a number: nothing, silently
        {{"config", "-5"}, false, false, 0},                 // negative: nothing
        {{"config", "12abc"}, false, false, 0},
        {{"config", "99999999999"}, false, false, 0},        // beyond 32 bits
        {{"CONFIG", "1234", "/SCREENSAVER"}, true, false, 0},
        {{"setup", "1234"}, false, false, 0},
        {{"config", "/SCREENSAVER"}, true, false, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        const TCommandLine line = ReadCommandLine("/opt/parlune/parlune", c.arguments);
        EXPECT_EQ(line.screenSaverSettingsMode, c.screenSaver) << shown;
        EXPECT_EQ(line.handBack, c.handBack) << shown;
        if (c.handBack) {
            EXPECT_EQ(line.handBackWindow, c.window) << shown;
        }
    }
    // Without arguments the program's own path stands for the last one.
    EXPECT_TRUE(ReadCommandLine("/SCREENSAVER", {}).screenSaverSettingsMode);
}

}  // namespace
