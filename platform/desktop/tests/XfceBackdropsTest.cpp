// XFCE: the real xfconf daemon, started by a private session bus, holding a few backdrop
// properties made with xfconf-query; every backdrop read back with xfconf-query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/tests/DesktopFixture.h"
#include "platform/desktop/tests/PrivateSessionBus.h"

namespace {

using namespace parlune::test;

// Two monitors, two workspaces on the first: the backdrops a desktop would have made.
const std::vector<std::string> kBackdrops = {
    "/backdrop/screen0/monitorHDMI-1/workspace0",
    "/backdrop/screen0/monitorHDMI-1/workspace1",
    "/backdrop/screen0/monitorDP-2/workspace0",
};

std::string query(const std::string& property) {
    int status = 0;
    std::string text = runTool({"xfconf-query", "-c", "xfce4-desktop", "-p", property}, &status);
    if (status != 0) return "<absent>";
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void create(const std::string& property, const char* type, const std::string& value) {
    int status = 0;
    runTool({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-n", "-t", type, "-s", value}, &status);
    ASSERT_EQ(status, 0) << property;
}

class XfceDesktop : public DesktopFixture {
protected:
    void SetUp() override {
        if (!parlune::platform::findOnPath("xfconf-query")) GTEST_SKIP() << "xfconf is not installed";
        // xfconf's daemon saves its channels in the configuration folder as it ends, after
        // the bus: each test's daemon gets a folder no earlier daemon can still write to.
        static int daemons = 0;
        setenv("XDG_CONFIG_HOME", freshFolder("xfconf-" + std::to_string(++daemons)).c_str(), 1);
        bus = std::make_unique<PrivateSessionBus>();
        if (!bus->available()) GTEST_SKIP() << "dbus-daemon is not installed";
        useDesktop("XFCE");
    }
    void makeBackdrops() {
        for (const std::string& backdrop : kBackdrops) {
            create(backdrop + "/last-image", "string", "/usr/share/backgrounds/old.png");
            create(backdrop + "/image-style", "int", "5");
        }
        // Not a backdrop: left alone.
        create("/backdrop/single-workspace-mode", "bool", "true");
    }
    std::unique_ptr<PrivateSessionBus> bus;
};

TEST_F(XfceDesktop, EveryBackdropGetsThePictureAndItsStyle) {
    makeBackdrops();
    for (const PlacementValues& values : kPlacements) {
        SCOPED_TRACE(values.style + std::string("/") + values.tile);
        const auto outcome = apply(values);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->failure) << *outcome->failure;
        for (const std::string& backdrop : kBackdrops) {
            SCOPED_TRACE(backdrop);
            EXPECT_EQ(query(backdrop + "/last-image"), outcome->handedFile);
            EXPECT_EQ(query(backdrop + "/image-style"),
                      std::to_string(parlune::platform::xfceImageStyle(values.placement)));
        }
    }
    EXPECT_EQ(query("/backdrop/single-workspace-mode"), "true");
    EXPECT_EQ(query("/backdrop/screen0/monitorHDMI-1/workspace2/last-image"), "<absent>");
}

TEST_F(XfceDesktop, NoPictureSetsTheStyleNone) {
    makeBackdrops();
    ASSERT_TRUE(apply(kPlacements[0]));
    const std::string shown = query(kBackdrops[0] + "/last-image");
    const auto outcome = apply(kPlacements[0], "");
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_EQ(query(kBackdrops[0] + "/image-style"), "0");
    EXPECT_EQ(query(kBackdrops[0] + "/last-image"), shown);
}

TEST_F(XfceDesktop, ADesktopWithoutBackdropsFallsBackToTheRootWindow) {
    const auto outcome = apply(kPlacements[0]);
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_NE(outcome->failure->find("no backdrops"), std::string::npos) << *outcome->failure;
    EXPECT_EQ(outcome->rootWindow, parlune::platform::RootPaint::NoDisplay);
}

}  // namespace
