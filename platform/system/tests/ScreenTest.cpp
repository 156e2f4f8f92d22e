// Screen metrics from each of their sources: the PARLUNE_SCREEN override, the default
// and a real X display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/Processes.h"
#include "platform/system/Screen.h"
#include "platform/system/tests/PrivateXServer.h"

namespace {

// Runs the check with DISPLAY unset and PARLUNE_SCREEN as given (nullptr: unset).
void withoutDisplay(const char* screen) {
    // With DISPLAY removed, no X server can be asked, so only PARLUNE_SCREEN or the default
    // decides.
    unsetenv("DISPLAY");
    if (screen != nullptr)
        setenv("PARLUNE_SCREEN", screen, 1);
    else
        unsetenv("PARLUNE_SCREEN");
}

TEST(Screen, SizeFromOverride) {
    withoutDisplay("1600x900");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 900);
}

TEST(Screen, MalformedOverrideFallsBackToDefault) {
    struct Case {
        const char* text;
    };
    // Each text breaks the WIDTHxHEIGHT form one way: a missing part, a zero or negative size, a
    // third part, a blank, a value too large, or letters. Every one gives the 1024 x 768 default.
    const Case cases[] = {{""}, {"1600"}, {"x900"}, {"1600x"}, {"0x900"}, {"-5x900"}, {"1600x900x2"},
                          {"1600 x900"}, {"99999999999x10"}, {"70000x10"}, {"abcxdef"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        withoutDisplay(c.text);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    }
}

TEST(Screen, DefaultWithoutDisplayOrOverride) {
    withoutDisplay(nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(42), 0);
}

TEST(Screen, DeviceCapsOfTheScreenContext) {
    withoutDisplay(nullptr);
    // Without a display, the screen context still reports 24 bits per pixel and 96 dots per inch
    // on both axes.
    HDC dc = GetDC(0);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, 7), 0);
    EXPECT_EQ(ReleaseDC(0, dc), 1);
    // Only the screen has a context here.
    EXPECT_EQ(GetDC(5), 0u);
    EXPECT_EQ(GetDeviceCaps(12345, BITSPIXEL), 0);
    // Releasing an unknown context gives 0, where releasing the screen's gave 1.
    EXPECT_EQ(ReleaseDC(0, 12345), 0);
}

// Whether a Qt program may start: both programs ask before Qt does, the player for an X
// display, the configuration program for any display Qt can use.
TEST(Screen, WhyAQtProgramHasNoDisplay) {
    using parlune::platform::DisplayNeed;
    // Each case sets three variables, unset where nullptr, and a need. why is a fragment of the
    // expected reason, matched with find rather than as the whole text.
    const struct {
        const char* platform;  // QT_QPA_PLATFORM (nullptr: unset)
        const char* wayland;   // WAYLAND_DISPLAY
        const char* display;   // DISPLAY
        DisplayNeed need;
        const char* why;       // nullptr: it may start
    } cases[] = {
        {"offscreen", nullptr, nullptr, DisplayNeed::XDisplay, nullptr},
        {"minimal", nullptr, nullptr, DisplayNeed::XDisplay, nullptr},
        {"offscreen", nullptr, nullptr, DisplayNeed::AnyDisplay, nullptr},
        {nullptr, nullptr, nullptr, DisplayNeed::XDisplay, "DISPLAY is not set; start it from an X session"},
        {nullptr, nullptr, nullptr, DisplayNeed::AnyDisplay, "DISPLAY is not set; start it from an X session"},
        {nullptr, "wayland-0", nullptr, DisplayNeed::XDisplay, "this Wayland session offers no X display"},
        {nullptr, "wayland-0", nullptr, DisplayNeed::AnyDisplay, nullptr},
        {"wayland", nullptr, nullptr, DisplayNeed::AnyDisplay, nullptr},
        {"wayland", "wayland-0", nullptr, DisplayNeed::XDisplay, "this Wayland session offers no X display"},
        {"xcb", "wayland-0", nullptr, DisplayNeed::AnyDisplay, "this Wayland session offers no X display"},
        {"xcb", nullptr, ":4093", DisplayNeed::AnyDisplay, "the X display \":4093\" does not answer"},
        {nullptr, nullptr, ":4093", DisplayNeed::XDisplay, "the X display \":4093\" does not answer"},
    };
    // setenv with overwrite 1 replaces the previous case's value and unsetenv removes it, so no
    // case leaks into the next.
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                     (c.display ? c.display : "-") + (c.need == DisplayNeed::XDisplay ? " X" : " any"));
        set("QT_QPA_PLATFORM", c.platform);
        set("WAYLAND_DISPLAY", c.wayland);
        set("DISPLAY", c.display);
        const auto why = parlune::platform::whyNoDisplayFor(c.need);
        if (!c.why) {
            // The text after << is built only when the check fails, that is, when why holds a
            // reason, so *why is read only then.
            EXPECT_FALSE(why) << *why;
        } else {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.why), std::string::npos) << *why;
        }
    }
    // Removed so that later tests in this process start with none of the last case's settings.
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
}

// A display that does not answer is treated like no display, so the override decides.
TEST(Screen, UnreachableDisplayFallsBackToOverride) {
    setenv("DISPLAY", ":987", 1);  // nothing listens there
    setenv("PARLUNE_SCREEN", "800x600", 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

// Runs only where the environment names a real X display in PARLUNE_TEST_DISPLAY.
TEST(Screen, SizeAndDepthFromTheXDisplay) {
    const char* display = std::getenv("PARLUNE_TEST_DISPLAY");
    if (display == nullptr)
        GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
    setenv("DISPLAY", display, 1);
    // The display wins over the override.
    setenv("PARLUNE_SCREEN", "800x600", 1);
    // The test script starts its Xvfb at 1280x1024 with 24-bit depth.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    HDC dc = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    ReleaseDC(0, dc);
}

TEST(Screen, ConversionsAreMadeForThePrimaryMonitor) {
    // Two monitors of different sizes side by side on one X screen of 3200 x 1080.
    parlune::test::PrivateXServer server(3200, 1080);
    // Skipped, not failed, where Xvfb could not be started, and likewise below without xrandr.
    if (!server.available()) GTEST_SKIP() << "Xvfb is not installed";
    if (!parlune::platform::findOnPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("PARLUNE_SCREEN");
    // One monitor over the whole screen: its size.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 3200);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    // left covers x 0 to 1279 and right x 1280 to 3199, together the whole 3200-pixel width.
    ASSERT_TRUE(server.addMonitor("left", 1280, 1024, 0, 0, "screen"));
    ASSERT_TRUE(server.addMonitor("right", 1920, 1080, 1280, 0, "none"));
    // No primary monitor: the first one.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // Removal takes the name without "*". Added again with it, right becomes primary and its 1920
    // x 1080 is reported.
    ASSERT_TRUE(server.removeMonitor("right"));
    ASSERT_TRUE(server.addMonitor("*right", 1920, 1080, 1280, 0, "none"));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    // DISPLAY is removed before the server is stopped at the end of the scope, so later tests do
    // not ask a server that no longer runs.
    unsetenv("DISPLAY");
}

TEST(Screen, MonitorsAreCutToTheScreen) {
    parlune::test::PrivateXServer server(1000, 800);
    if (!server.available()) GTEST_SKIP() << "Xvfb is not installed";
    if (!parlune::platform::findOnPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    setenv("DISPLAY", server.display().c_str(), 1);
    ASSERT_TRUE(server.addMonitor("inside", 600, 800, 0, 0, "screen"));
    ASSERT_TRUE(server.addMonitor("*over", 600, 500, 700, 400, "none"));  // reaches past the corner
    // over spans x 700 to 1299 and y 400 to 899 on a 1000 x 800 screen. Cut to the screen it keeps
    // x 700 to 999 and y 400 to 799, that is 300 x 400, and as primary it is the one reported.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 300);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 400);
    unsetenv("DISPLAY");
}

}  // namespace
