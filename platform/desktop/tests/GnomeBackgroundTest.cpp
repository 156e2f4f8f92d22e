// GNOME's background settings: session detection, the file URI and the gsettings runs,
// checked with a stand-in gsettings on PATH that logs its arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/GnomeBackground.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace parlune::platform;

// inGnomeSession reads XDG_CURRENT_DESKTOP as a colon-separated list. These cases expect true when
// a whole entry is GNOME in any letter case, so "GNOME-Classic:GNOME" matches on its second entry.
// "GNOME-Flashback" and "XGNOME" only contain the word, and the empty string has no entry, so they
// expect false.
TEST(GnomeBackground, SessionIsTakenFromTheDesktopList) {
    struct Case {
        const char* value;
        bool gnome;
    };
    const std::vector<Case> cases = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"gnome", true}, {"GNOME-Classic:GNOME", true},
        {"KDE", false},  {"XFCE", false},        {"", false},     {"GNOME-Flashback", false}, {"XGNOME", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("XDG_CURRENT_DESKTOP", c.value, 1);
        EXPECT_EQ(inGnomeSession(), c.gnome);
    }
    // An unset variable must give the same answer as an empty one.
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_FALSE(inGnomeSession());
}

// The expectations show which bytes pass through unchanged: letters, digits, '/' and '.'. Space,
// '#', '%', both quotes and '?' become %XX with upper-case hex, e.g. '#' to %23. Each byte of a
// multi-byte sequence is escaped on its own, so \xC3\xA9 becomes %C3%A9.
TEST(GnomeBackground, FileUriEscapesEverythingButPlainCharacters) {
    EXPECT_EQ(fileUri("/home/a/pic.bmp"), "file:///home/a/pic.bmp");
    EXPECT_EQ(fileUri("/tmp/my pic#1%.bmp"), "file:///tmp/my%20pic%231%25.bmp");
    EXPECT_EQ(fileUri("/t/\xC3\xA9t\xC3\xA9.bmp"), "file:///t/%C3%A9t%C3%A9.bmp");
    EXPECT_EQ(fileUri("/a'b\"c?d"), "file:///a%27b%22c%3Fd");
}

TEST(GnomeBackground, PlacementsHaveGnomeNames) {
    EXPECT_STREQ(gnomePictureOption(WallpaperPlacement::Centre), "centered");
    EXPECT_STREQ(gnomePictureOption(WallpaperPlacement::Tile), "wallpaper");
    EXPECT_STREQ(gnomePictureOption(WallpaperPlacement::Stretch), "stretched");
}

// A stand-in gsettings that appends its arguments, one run a line, to a log.
class FakeGsettings : public ::testing::Test {
protected:
    // Writes a shell script named gsettings into a fresh folder and puts that folder first on
    // PATH, so a run of gsettings by name finds the script before any installed tool. The script
    // writes each argument followed by '|' to calls.log, ends the run with a newline and exits
    // with FAKE_GSETTINGS_STATUS, or 0 when that is unset.
    void SetUp() override {
        folder = parlune::test::freshFolder("fake-gsettings");
        log = folder / "calls.log";
        const auto tool = folder / "gsettings";
        std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" << log.string()
                            << "'; done\necho >> '" << log.string() << "'\nexit ${FAKE_GSETTINGS_STATUS:-0}\n";
        // owner_all includes the execute bit, without which the script could not be started by
        // name.
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // An unset PATH is saved as the empty string, so TearDown leaves it set but empty.
        savedPath = path ? path : "";
        setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("FAKE_GSETTINGS_STATUS");
    }
    // One string per run of the script, e.g.
    // "set|org.gnome.desktop.background|picture-options|none|".
    std::vector<std::string> calls() const {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::filesystem::path folder, log;
    std::string savedPath;
};

// The quote, dollar sign, space and semicolon arrive inside single arguments, percent-escaped in
// the URI. A shell would have split or expanded them. Both picture keys get the same URI, and the
// placement is set last.
TEST_F(FakeGsettings, SetsBothPicturesAndThePlacementWithoutAShell) {
    EXPECT_TRUE(setGnomeBackground("/pics/it's $HOME;.bmp", WallpaperPlacement::Tile));
    const std::string prefix = "set|org.gnome.desktop.background|";
    EXPECT_EQ(calls(), (std::vector<std::string> {
                           prefix + "picture-uri|file:///pics/it%27s%20%24HOME%3B.bmp|",
                           prefix + "picture-uri-dark|file:///pics/it%27s%20%24HOME%3B.bmp|",
                           prefix + "picture-options|wallpaper|",
                       }));
}

// An empty path sets only picture-options to "none" and leaves both picture keys alone.
TEST_F(FakeGsettings, RemovingTheWallpaperSetsNoPicture) {
    EXPECT_TRUE(setGnomeBackground("", WallpaperPlacement::Centre));
    EXPECT_EQ(calls(), (std::vector<std::string> {"set|org.gnome.desktop.background|picture-options|none|"}));
}

// Every run exits 1, so the call reports failure, yet three runs are logged: a failing run does
// not stop the ones after it.
TEST_F(FakeGsettings, AFailingRunIsReported) {
    setenv("FAKE_GSETTINGS_STATUS", "1", 1);
    EXPECT_FALSE(setGnomeBackground("/pics/a.bmp", WallpaperPlacement::Stretch));
    EXPECT_EQ(calls().size(), 3u);
}

// A PATH holding only an empty folder leaves no gsettings to find. EXPECT_FALSE does not end the
// test, so PATH is always restored.
TEST(GnomeBackground, AMissingToolIsReported) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", parlune::test::freshFolder("no-tools").c_str(), 1);
    EXPECT_FALSE(setGnomeBackground("/pics/a.bmp", WallpaperPlacement::Centre));
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
