// The two argument forms the program looks for: the screen-saver settings argument (last,
// any letter case) and the player's "Config <window>" start (exactly two arguments, the
// window a decimal number that is not negative).
#include <gtest/gtest.h>

#include "configui/properties/ProgramArguments.h"

namespace {

TEST(ProgramArguments, ScreenSaverSettingsAndConfigForms) {
    const struct {
        std::vector<std::string> arguments;
        bool screenSaver;
        std::optional<std::string> window;
        std::optional<HWND> handle;   // the player's window to tell
    } cases[] = {
        {{}, false, std::nullopt, std::nullopt},
        {{"/screensaver"}, true, std::nullopt, std::nullopt},
        {{"/c", "/ScreenSaver"}, true, std::nullopt, std::nullopt},
        {{"/SCREENSAVER", "x"}, false, std::nullopt, std::nullopt},
        {{"/SCREENSAVERS"}, false, std::nullopt, std::nullopt},
        {{"config", "1234"}, false, "1234", 1234},
        {{"CONFIG", "-5"}, false, "-5", std::nullopt},
        {{"Config", "abc"}, false, "abc", std::nullopt},
        {{"Config", "12abc"}, false, "12abc", std::nullopt},
        {{"Config", "99999999999"}, false, "99999999999", std::nullopt},
        {{"Config", ""}, false, "", 0},
        {{"Config", "1234", "/SCREENSAVER"}, true, std::nullopt, std::nullopt},
        {{"Configure", "1234"}, false, std::nullopt, std::nullopt},
        {{"1234", "Config"}, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front() + "...";
        EXPECT_EQ(ScreenSaverSettingsArgument(c.arguments), c.screenSaver) << shown;
        EXPECT_EQ(ConfigWindowArgument(c.arguments), c.window) << shown;
        EXPECT_EQ(ConfigWindow(c.arguments), c.handle) << shown;
    }
}

TEST(ProgramArguments, RecordedArgumentsAreTheOnesRead) {
    SetProgramArguments({"Config", "77"});
    EXPECT_EQ(ProgramArguments(), (std::vector<std::string>{"Config", "77"}));
    SetProgramArguments({});
    EXPECT_TRUE(ProgramArguments().empty());
}

}  // namespace
