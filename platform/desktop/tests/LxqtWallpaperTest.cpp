// LXQt: pcmanfm-qt's command line, through a stand-in on PATH that records its arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/tests/DesktopFixture.h"

namespace {

using namespace parlune::test;

class LxqtDesktop : public DesktopFixture {
protected:
    // The same logging script as in the gsettings tests, here named pcmanfm-qt, with its exit
    // status taken from STANDIN_STATUS. The desktop is chosen after PATH is changed.
    void SetUp() override {
        tools = freshFolder("tools");
        log = tools / "calls.log";
        const auto tool = tools / "pcmanfm-qt";
        std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" << log.string()
                            << "'; done\necho >> '" << log.string() << "'\nexit ${STANDIN_STATUS:-0}\n";
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (tools.string() + ":" + (path ? path : "")).c_str(), 1);
        useDesktop("LXQt");
    }
    // Reads the whole log and keeps the final line, which is the most recent run.
    std::string lastCall() const {
        std::ifstream in(log);
        std::string line, last;
        while (std::getline(in, line)) last = line;
        return last;
    }
    std::filesystem::path tools, log;
};

TEST_F(LxqtDesktop, TheWallpaperAndItsModeGoToPcmanfmQt) {
    for (const PlacementValues& values : kPlacements) {
        SCOPED_TRACE(values.style + std::string("/") + values.tile);
        const auto outcome = apply(values);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->failure) << *outcome->failure;
        // Each run passes the handed-over file rather than the fixture's picture, followed by the
        // mode name that lxqtWallpaperMode gives for the placement.
        EXPECT_EQ(lastCall(), "--set-wallpaper|" + outcome->handedFile + "|--wallpaper-mode|" +
                                  parlune::platform::lxqtWallpaperMode(values.placement) + "|");
    }
    // An empty path sends only the mode "color", with no --set-wallpaper argument.
    ASSERT_TRUE(apply(kPlacements[0], ""));
    EXPECT_EQ(lastCall(), "--wallpaper-mode|color|");
}

// The script's exit status 3 must appear word for word in the failure text. The outcome then
// records RootPaint::NoDisplay for the root window.
TEST_F(LxqtDesktop, AFailingRunFallsBackToTheRootWindow) {
    setenv("STANDIN_STATUS", "3", 1);
    const auto outcome = apply(kPlacements[2]);
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_EQ(*outcome->failure, "pcmanfm-qt ended with status 3");
    EXPECT_EQ(outcome->rootWindow, parlune::platform::RootPaint::NoDisplay);
}

// An empty folder as the whole PATH leaves no pcmanfm-qt to run; only the "not installed" wording
// is checked.
TEST_F(LxqtDesktop, AMissingToolFallsBackToTheRootWindow) {
    setenv("PATH", freshFolder("no-tools").c_str(), 1);
    const auto outcome = apply(kPlacements[0]);
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_NE(outcome->failure->find("not installed"), std::string::npos);
}

}  // namespace
