// KDE Plasma: the script sent to a stand-in shell on a private session bus, for each
// placement; a shell that fails or is missing; and a shell that answers late, which must
// not hold up the caller.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/desktop/DesktopBackend.h"
#include "platform/text/FileUri.h"
#include "platform/desktop/tests/DesktopFixture.h"
#include "platform/desktop/tests/PrivateSessionBus.h"

// Passed to posix_spawn, so the child starts with a copy of this process's environment. That copy
// includes DBUS_SESSION_BUS_ADDRESS and any STANDIN_ variables set before the spawn.
extern char** environ;

namespace {

using namespace parlune::test;
namespace fs = std::filesystem;

class PlasmaDesktop : public DesktopFixture {
protected:
    // Creating the bus sets DBUS_SESSION_BUS_ADDRESS, so it comes before useDesktop and before any
    // shell is started.
    void SetUp() override {
        bus = std::make_unique<PrivateSessionBus>();
        if (!bus->available()) GTEST_SKIP() << "dbus-daemon is not installed";
        useDesktop("KDE");
        record = folder / "scripts.log";
    }
    // shell stays 0 unless startShell spawned one. The shell is ended and reaped so no process or
    // bus name carries over into the next test.
    void TearDown() override {
        if (shell > 0) {
            kill(shell, SIGTERM);
            waitpid(shell, nullptr, 0);
        }
    }
    // The child's environment is copied at spawn, so any STANDIN_ variable must be set before this
    // call. It then polls for the ready file up to 500 times 10 ms, i.e. 5 s.
    void startShell() {
        const fs::path ready = folder / "ready";
        std::string program = (binaryDir() / "plasma_standin").string();
        std::string recordArg = record.string(), readyArg = ready.string();
        char* argv[] = {program.data(), recordArg.data(), readyArg.data(), nullptr};
        ASSERT_EQ(posix_spawn(&shell, program.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 500 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(ready)) << "the stand-in shell did not take its bus name";
    }
    // The scripts received, in order.
    std::vector<std::string> scripts() const {
        // The record holds each script followed by a "----" line. Lines are joined back with "\n",
        // so each script ends in a newline, and text after the last separator is not returned.
        std::ifstream in(record);
        std::vector<std::string> all;
        std::string line, current;
        while (std::getline(in, line)) {
            if (line == "----") {
                all.push_back(current);
                current.clear();
            } else {
                current += line + "\n";
            }
        }
        return all;
    }

    std::unique_ptr<PrivateSessionBus> bus;
    fs::path record;
    pid_t shell = 0;
};

TEST_F(PlasmaDesktop, EveryDesktopGetsTheImagePluginWithTheFillMode) {
    startShell();
    // Index i follows kPlacements, whose order the comment gives as centred, tiled, stretched.
    const char* fillModes[] = {"6", "3", "0"};  // centred (pad), tiled, stretched
    for (std::size_t i = 0; i < std::size(kPlacements); ++i) {
        SCOPED_TRACE(fillModes[i]);
        const auto outcome = apply(kPlacements[i]);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->failure) << *outcome->failure;
        // Each apply adds exactly one script, and the count is checked before the last script is
        // compared.
        ASSERT_EQ(scripts().size(), i + 1);
        const std::string expected = "var all = desktops();\n"
                                     "for (var i = 0; i < all.length; i++) {\n"
                                     "    var d = all[i];\n"
                                     "    d.wallpaperPlugin = \"org.kde.image\";\n"
                                     "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                                     "    d.writeConfig(\"Image\", \"" + parlune::platform::fileUri(outcome->handedFile) +
                                     "\");\n"
                                     "    d.writeConfig(\"FillMode\", " + fillModes[i] + ");\n"
                                     "}\n";
        EXPECT_EQ(scripts().back(), expected);
    }
}

TEST_F(PlasmaDesktop, APathThatLooksLikeScriptStaysInsideTheString) {
    startShell();
    const std::string odd = (folder / "a\"); desktops()[0].remove(); (\"b.bmp").string();
    fs::copy_file(picture, odd);
    ASSERT_TRUE(apply(kPlacements[0], odd));
    // The shell sees the handed-over name, and no quote of the user's path can reach it.
    const std::string script = scripts().back();
    EXPECT_EQ(script.find("remove"), std::string::npos);
    // The template has 14 double quotes: 2 around org.kde.image, 6 in the config group, 2 around
    // Image, 2 around the URI and 2 around FillMode. One unescaped quote from the path would make
    // 15.
    EXPECT_EQ(std::count(script.begin(), script.end(), '"'), 14);
}

TEST_F(PlasmaDesktop, NoPictureSwitchesToThePlainColourPlugin) {
    startShell();
    ASSERT_TRUE(apply(kPlacements[0], ""));
    // An empty path switches every desktop to the plain colour plugin instead of writing an image.
    EXPECT_NE(scripts().back().find("d.wallpaperPlugin = \"org.kde.color\";"), std::string::npos);
}

TEST_F(PlasmaDesktop, AShellThatRefusesFallsBackToTheRootWindow) {
    // Set before startShell so the spawned child inherits it. The error message the child returns
    // must appear in the failure text.
    setenv("STANDIN_FAIL", "1", 1);
    startShell();
    const auto outcome = apply(kPlacements[0]);
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_NE(outcome->failure->find("the script failed"), std::string::npos) << *outcome->failure;
    EXPECT_EQ(outcome->rootWindow, parlune::platform::RootPaint::NoDisplay);
    unsetenv("STANDIN_FAIL");
}

// No shell is started, so nothing owns the name on the bus, and the failure has this exact
// wording.
TEST_F(PlasmaDesktop, NoShellOnTheBusFallsBackToTheRootWindow) {
    const auto outcome = apply(kPlacements[0]);
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_EQ(*outcome->failure, "the Plasma shell is not running on the session bus");
}

// The child holds every answer until the gate file exists, keeping the first script in flight.
TEST_F(PlasmaDesktop, ASlowShellDoesNotHoldUpTheCaller) {
    const fs::path gate = folder / "open";
    setenv("STANDIN_GATE", gate.c_str(), 1);
    startShell();
    writeUserValue(kDesktopKey, kWallPaperStyleValue, "0");
    writeUserValue(kDesktopKey, kTileWallPaperValue, "0");
    // The call returns while the shell has not answered yet...
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, picture.data(), 3), TRUE);
    // With a zero wait there is no outcome yet, because the first script is still unanswered.
    EXPECT_FALSE(parlune::platform::waitForDesktop(std::chrono::milliseconds(0)));
    // ...and of two more pictures meanwhile only the last is handed over after it.
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, picture.data(), 3), TRUE);
    // Tiled for the third call only, so the last script sent can be told apart by FillMode 3.
    writeUserValue(kDesktopKey, kTileWallPaperValue, "1");
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, picture.data(), 3), TRUE);
    // Creating the file lets the held answer go out on the child's next poll.
    std::ofstream(gate) << "open\n";
    const auto outcome = parlune::platform::waitForDesktop(std::chrono::seconds(30));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->failure);
    // Two scripts: the first, and the third, sent once the first was answered. The second call was
    // replaced before it was ever sent.
    ASSERT_EQ(scripts().size(), 2u);
    EXPECT_NE(scripts().back().find("d.writeConfig(\"FillMode\", 3);"), std::string::npos);
    unsetenv("STANDIN_GATE");
}

}  // namespace
