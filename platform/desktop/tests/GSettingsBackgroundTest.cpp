// GNOME, Cinnamon and MATE: their real schemas, GSettings' keyfile store in the test's
// private configuration folder, and every key read back through the gsettings tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "platform/text/FileUri.h"
#include "platform/desktop/HandOverFile.h"
#include "platform/desktop/tests/DesktopFixture.h"
#include "platform/desktop/tests/PrivateSessionBus.h"
#include "tests/support/OwnProcess.h"

namespace {

using namespace parlune::test;
namespace fs = std::filesystem;

struct SettingsDesktop {
    const char* xdgName;
    const char* schema;
    std::vector<const char*> pictureKeys;
    bool uri;  // the keys hold file:// URIs, else paths
};

const SettingsDesktop kDesktops[] = {
    {"ubuntu:GNOME", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}, true},
    {"X-Cinnamon", "org.cinnamon.desktop.background", {"picture-uri"}, true},
    {"MATE", "org.mate.background", {"picture-filename"}, false},
};

// The value as the gsettings tool prints it, without the quotes of a string.
std::string settingOf(const char* schema, const char* key) {
    int status = 0;
    std::string text = runTool({"gsettings", "get", schema, key}, &status);
    EXPECT_EQ(status, 0) << schema << " " << key;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\'')) text.pop_back();
    if (!text.empty() && text.front() == '\'') text.erase(0, 1);
    return text;
}

class GSettingsDesktop : public DesktopFixture {
protected:
    void SetUp() override {
        // The keyfile store lives in the private XDG_CONFIG_HOME the test main made.
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        if (!parlune::platform::findOnPath("gsettings")) GTEST_SKIP() << "the gsettings tool is not installed";
    }
};

TEST_F(GSettingsDesktop, EveryPlacementReachesEachDesktopsSettings) {
    for (const SettingsDesktop& desktop : kDesktops) {
        SCOPED_TRACE(desktop.xdgName);
        useDesktop(desktop.xdgName);
        for (const PlacementValues& values : kPlacements) {
            SCOPED_TRACE(values.style + std::string("/") + values.tile);
            const auto outcome = apply(values);
            ASSERT_TRUE(outcome);
            EXPECT_FALSE(outcome->failure) << *outcome->failure;
            EXPECT_FALSE(outcome->rootWindow);
            const std::string expected = desktop.uri ? parlune::platform::fileUri(outcome->handedFile) : outcome->handedFile;
            for (const char* key : desktop.pictureKeys) EXPECT_EQ(settingOf(desktop.schema, key), expected) << key;
            EXPECT_EQ(settingOf(desktop.schema, "picture-options"),
                      parlune::platform::gsettingsPictureOption(values.placement));
        }
    }
}

TEST_F(GSettingsDesktop, EachPictureGetsANewNameAndTheLastOneIsRemoved) {
    useDesktop("GNOME");
    const auto first = apply(kPlacements[0]);
    ASSERT_TRUE(first && !first->failure);
    const fs::path firstFile = first->handedFile;
    EXPECT_EQ(firstFile.parent_path(), parlune::platform::handOverFolder());
    EXPECT_TRUE(sameBytes(firstFile, picture));

    // The converter writes its next picture under the same name, through a rename.
    const std::string replacement = (folder / "next.bmp").string();
    writePicture(patternPicture(9, 2), replacement);
    fs::rename(replacement, picture);
    const auto second = apply(kPlacements[0]);
    ASSERT_TRUE(second && !second->failure);
    EXPECT_NE(second->handedFile, first->handedFile);
    EXPECT_FALSE(fs::exists(firstFile));
    EXPECT_TRUE(sameBytes(second->handedFile, picture));
    EXPECT_EQ(settingOf("org.gnome.desktop.background", "picture-uri"), parlune::platform::fileUri(second->handedFile));
    // Only the file the desktop shows is kept.
    EXPECT_EQ(std::distance(fs::directory_iterator(parlune::platform::handOverFolder()), fs::directory_iterator()), 1);
}

TEST_F(GSettingsDesktop, NoPictureShowsThePlainColour) {
    useDesktop("GNOME");
    const auto outcome = apply(kPlacements[1], "");
    ASSERT_TRUE(outcome && !outcome->failure);
    EXPECT_EQ(settingOf("org.gnome.desktop.background", "picture-options"), "none");
    useDesktop("MATE");
    ASSERT_TRUE(apply(kPlacements[1]));
    ASSERT_TRUE(apply(kPlacements[1], ""));
    EXPECT_EQ(settingOf("org.mate.background", "picture-filename"), "");
}

TEST_F(GSettingsDesktop, AMissingSchemaFallsBackToTheRootWindow) {
    // GIO looks for installed schemas once per process: only a process that has not looked
    // before can find none.
    if (!inProcessOfItsOwn()) return;
    // No schema folder at all: the desktop's settings cannot be written.
    const fs::path empty = freshFolder("no-schemas");
    setenv("XDG_DATA_DIRS", empty.c_str(), 1);
    setenv("XDG_DATA_HOME", empty.c_str(), 1);
    useDesktop("GNOME");
    const auto outcome = apply(kPlacements[0]);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->failure);
    EXPECT_NE(outcome->failure->find("org.gnome.desktop.background is not installed"), std::string::npos);
    EXPECT_EQ(outcome->rootWindow, parlune::platform::RootPaint::NoDisplay);
    // The file the desktop never took is not left behind.
    std::error_code ec;
    EXPECT_EQ(std::distance(fs::directory_iterator(parlune::platform::handOverFolder(), ec), fs::directory_iterator()), 0);
}

}  // namespace
