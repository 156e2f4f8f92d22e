// The two argument forms the dialog looks for: the screen-saver settings argument (last,
// any letter case) and the player's "Config <window>" start (exactly two arguments).
#include <gtest/gtest.h>

#include "configui/properties/ProgramArguments.h"

namespace {

TEST(ProgramArguments, ScreenSaverSettingsAndConfigForms) {
    const struct {
        std::vector<std::string> arguments;
        bool screenSaver;
        std::optional<std::string> window;
    } cases[] = {
        {{}, false, std::nullopt},
        {{"/screensaver"}, true, std::nullopt},
        {{"/c", "/ScreenSaver"}, true, std::nullopt},
        {{"/SCREENSAVER", "x"}, false, std::nullopt},
        {{"/SCREENSAVERS"}, false, std::nullopt},
        {{"config", "1234"}, false, "1234"},
        {{"CONFIG", "-5"}, false, "-5"},
        {{"Config", "abc"}, false, "abc"},
        {{"Config", "1234", "/SCREENSAVER"}, true, std::nullopt},
        {{"Configure", "1234"}, false, std::nullopt},
        {{"1234", "Config"}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front() + "...";
        EXPECT_EQ(ScreenSaverSettingsArgument(c.arguments), c.screenSaver) << shown;
        EXPECT_EQ(ConfigWindowArgument(c.arguments), c.window) << shown;
    }
}

TEST(ProgramArguments, RecordedArgumentsAreTheOnesRead) {
    SetProgramArguments({"Config", "77"});
    EXPECT_EQ(ProgramArguments(), (std::vector<std::string>{"Config", "77"}));
    SetProgramArguments({});
    EXPECT_TRUE(ProgramArguments().empty());
}

}  // namespace
