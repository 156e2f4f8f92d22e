// The checks before setup: the Qt runtime against the oldest the programs run on, the
// programs of the system that must not run, and the colour warning that lets setup go on.
#include <gtest/gtest.h>

#include <limits>

#include "catalogue/WindowNames.h"
#include "platform/windows/Windows.h"
#include "setup/CheckSystem.h"

namespace parlune::setup::test {
namespace {

// These are the exact texts evaluateSystem must give, compared whole, so a change to setup's
// wording, its "\r" or its spaces must be made here too.
constexpr char kTooOld[] =
    "You require a newer version of comctl32.dll for this program to work properly.\r\r        Press OK to download "
    "a new version from the Kestrum Web site.";
constexpr char kRunning[] =
    "A previous version of Parlune is already running. Please ensure that Parlune is closed before installing.";
// This is the one warning that lets setup go on, and the only message whose caption is "Error"
// rather than "Setup Error".
constexpr char kColours[] =
    "Setup has detected that your display is using 256 colours or less. For some of the parlune features to\rwork "
    "correctly, you need to be have a display capable of 32768 colours (15-bit) or more.";

// colourCount must saturate rather than wrap: 63 bits still give a power of two, 64 bits and more
// give the largest uint64_t, zero bits give one colour and zero planes give none.
TEST(CheckSystem, ColourCountsDoNotOverflow) {
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        int planes, bits;
        std::uint64_t colours;
    };
    const Case cases[] = {{1, 1, 2}, {1, 8, 256}, {1, 15, 32768}, {1, 16, 65536}, {1, 24, 16777216},
                          {1, 32, 4294967296ull}, {1, 63, 1ull << 63}, {1, 64, most}, {1, 200, most},
                          {4, 4, 4096}, {1, 0, 1}, {0, 8, 0}};
    for (const auto& c : cases) EXPECT_EQ(colourCount(c.planes, c.bits), c.colours) << c.planes << "x" << c.bits;
}

// Versions compare as numbers, not as text: "6.10.0" is at least "6.9" since 10 exceeds 9, and
// extra parts pass once the shared ones are equal. An empty, non-numeric or doubled-dot version,
// an empty oldest, and a part too big to hold all count as not enough.
TEST(CheckSystem, VersionsCompareNumberByNumber) {
    struct Case {
        std::string version, oldest;
        bool enough;
    };
    const Case cases[] = {
        {"6.4.2", "6.4", true},  {"6.4", "6.4", true},    {"6.3.9", "6.4", false}, {"6.10.0", "6.9", true},
        {"6.9.1", "6.10", false}, {"7.0.0", "6.4", true}, {"5.15.2", "6.4", false}, {"6.4.0.1", "6.4", true},
        {"", "6.4", false},      {"6.x", "6.4", false},   {"6..4", "6.4", false},  {"6.4.2", "", false},
        {"99999999999.1", "6.4", false},
    };
    for (const auto& c : cases) EXPECT_EQ(versionAtLeast(c.version, c.oldest), c.enough) << c.version << " " << c.oldest;
}

TEST(CheckSystem, DecidesAndTellsInOrder) {
    struct Case {
        const char* name;
        SystemFacts facts;
        bool proceed, openMakerPage;
        std::vector<std::string> texts;
    };
    // The oldest runtime is fixed at "6.4", so each case varies only the runtime, the colour depth
    // and which program runs.
    auto facts = [](std::string qt, int bits, bool player, bool configuration) {
        SystemFacts f;
        f.qtVersion = std::move(qt);
        f.oldestQtVersion = "6.4";
        f.bitsPerPixel = bits;
        f.playerRunning = player;
        f.configurationRunning = configuration;
        return f;
    };
    // The mixed cases fix the order of the checks. An old runtime stops setup with its message
    // alone, even with the player running at 256 colours. A running program stops it without the
    // colour warning. Only 8 bits warn; 16, 24 and 32 pass silently.
    const Case cases[] = {
        {"all well", facts("6.4.2", 24, false, false), true, false, {}},
        {"32 bits", facts("6.4.2", 32, false, false), true, false, {}},
        {"256 colours warns", facts("6.4.2", 8, false, false), true, false, {kColours}},
        {"16 bits", facts("6.4.2", 16, false, false), true, false, {}},
        {"old runtime", facts("6.3.0", 8, true, false), false, true, {kTooOld}},
        {"player", facts("6.4.2", 8, true, false), false, false, {kRunning}},
        {"configuration", facts("6.4.2", 24, false, true), false, false, {kRunning}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = evaluateSystem(c.facts);
        EXPECT_EQ(result.proceed, c.proceed);
        EXPECT_EQ(result.openMakerPage, c.openMakerPage);
        std::vector<std::string> texts;
        for (const auto& message : result.messages) texts.push_back(message.text);
        EXPECT_EQ(texts, c.texts);
        for (const auto& message : result.messages)
            EXPECT_EQ(message.caption, message.text == std::string(kColours) ? "Error" : "Setup Error");
    }
}

// This window procedure leaves every message to the default one, since the windows need only
// exist.
LRESULT standIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// One window is made per case and destroyed before the next, so currentSystemFacts sees only that
// one.
TEST(CheckSystem, FindsThePlayerAndTheConfigurationWindow) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = standIn;
    for (const char* name : {parlune::names::kPlayerClass, "Other", "TMainForm"}) {
        windowClass.lpszClassName = name;
        RegisterClass(&windowClass);
    }
    EXPECT_FALSE(currentSystemFacts().playerRunning);
    EXPECT_FALSE(currentSystemFacts().configurationRunning);
    struct Case {
        const char* windowClass;
        const char* title;
        bool player, configuration;
    };
    // The player is found by its class whatever the title, and the configuration program by its
    // title under another class. A title lacking its first letter still counts; the player's title
    // under another class does not.
    const Case cases[] = {
        {parlune::names::kPlayerClass, "", true, false},
        {"Other", "Parlune Configuration", false, true},
        {"Other", "arlune Configuration", false, true},
        {"TMainForm", "Something else", false, false},
        {"Other", "Parlune Player", false, false},
    };
    for (const auto& c : cases) {
        const HWND window = CreateWindow(c.windowClass, c.title, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        const auto found = currentSystemFacts();
        EXPECT_EQ(found.playerRunning, c.player) << c.windowClass << " " << c.title;
        EXPECT_EQ(found.configurationRunning, c.configuration) << c.windowClass << " " << c.title;
        DestroyWindow(window);
    }
    // Once its window is destroyed, the player is no longer found.
    EXPECT_FALSE(currentSystemFacts().playerRunning);
}

}  // namespace
}  // namespace parlune::setup::test
