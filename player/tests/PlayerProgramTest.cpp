// The real parlune-player under Xvfb: one instance only, a hot key pressed through
// XTest, command 42 from another program and the change timer each put a new picture
// on the root window; SIGTERM ends it as closing it does. Skipped without
// PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/registry/Registry.h"
#include "platform/screensaver/ScreenSaver.h"
#include "platform/system/Folders.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/tests/PlayerTestSupport.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/GuiProgram.h"
#include "tests/support/InstallHere.h"
#include "tests/support/TestEnvironment.h"

// After the player's headers: Xlib defines macros named like its settings.
#include <X11/keysym.h>

namespace parlune::player::test {
namespace {

using namespace std::chrono_literals;
using parlune::test::binaryDir;
using parlune::test::waitUntil;

// A 4 x 4 24-bit BMP of one colour (0x00RRGGBB).
void writeBmp(const std::filesystem::path& path, std::uint32_t rgb) { parlune::test::writeSolidBmp(path, 4, 4, rgb); }

std::string wallPaperValue() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    char buffer[600] = {};
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueEx(key, "WallPaper", nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(buffer) : "";
}

DWORD playerHandle() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0xFFFFFFFF;
    DWORD value = 0xFFFFFFFF, size = 4;
    RegQueryValueEx(key, kParluneHandle, nullptr, reinterpret_cast<std::uint8_t*>(&value), &size);
    RegCloseKey(key);
    return value;
}

class PlayerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Parlune");
        RegDeleteKey(HKEY_CURRENT_USER, "Control Panel\\Desktop");
        RegDeleteKey(HKEY_LOCAL_MACHINE, kInstallKey);
        folder = parlune::test::freshFolder("pictures");
        writeBmp(folder / "red.bmp", 0xFF0000);
        writeBmp(folder / "green.bmp", 0x00FF00);
        writeBmp(folder / "blue.bmp", 0x0000FF);
        // Stretched, so the whole root window shows the picture's colour.
        writeCatalogue({Group{"g", true, {{(folder / "red.bmp").string(), "red", 2},
                                          {(folder / "green.bmp").string(), "green", 2},
                                          {(folder / "blue.bmp").string(), "blue", 2}}}});
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key), ERROR_SUCCESS);
        const std::string install = binaryDir().string();
        RegSetValueEx(key, kInstalledDir, REG_SZ, reinterpret_cast<const std::uint8_t*>(install.c_str()),
                      static_cast<DWORD>(install.size() + 1));
        RegCloseKey(key);
        pixels = parlune::test::RootPixels::open(display);
        ASSERT_TRUE(pixels);
        user = parlune::test::Typist::open(display);
        ASSERT_NE(user, nullptr);
    }
    void TearDown() override {
        if (user && HasFailure()) std::cout << "What the screen showed:\n" << user->describeScreen() << std::endl;
        for (pid_t pid : players) {
            kill(pid, SIGTERM);
            int status = 0;
            if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
    }

    // errors, when given, receives the player's standard error.
    pid_t startPlayer(std::vector<std::string> extraEnvironment = {}, const std::filesystem::path& errors = {}) {
        // The first of two same-named entries wins: the test's own come first.
        std::vector<std::string> first = std::move(extraEnvironment);
        first.push_back("DISPLAY=" + display);
        first.push_back("QT_QPA_PLATFORM=offscreen");
        const pid_t pid = parlune::test::startProgram(binaryDir() / "parlune-player", {},
                                                      parlune::test::childEnvironment(std::move(first)), errors);
        if (pid > 0) players.push_back(pid);
        return pid;
    }

    // The colour in the middle of the root window, as 0x00RRGGBB.
    std::uint32_t rootColour() {
        const auto shown = pixels->rootPixels();
        return shown ? shown->at(shown->width / 2, shown->height / 2) & 0xFFFFFF : 0xDEADBEEF;
    }

    std::string display;
    std::filesystem::path folder;
    std::vector<pid_t> players;
    std::unique_ptr<parlune::test::RootPixels> pixels;
    std::unique_ptr<parlune::test::Typist> user;
};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PlayerProgram, ASecondStartLeavesOneRunning) {
    const pid_t first = startPlayer();
    ASSERT_TRUE(waitUntil([] { return FindWindow(kPlayerClass, nullptr) != 0; }));
    const HWND window = FindWindow(kPlayerClass, nullptr);
    EXPECT_TRUE(waitUntil([&] { return playerHandle() == window; }));
    const std::filesystem::path errors = parlune::test::freshFolder("second-start") / "stderr";
    const pid_t second = startPlayer({}, errors);
    int status = -1;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    players.pop_back();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A second start ends silently.
    EXPECT_EQ(fileText(errors).find("parlune-player:"), std::string::npos) << fileText(errors);
    EXPECT_TRUE(parlune::test::logLinesWith("instance lock").empty());
    EXPECT_EQ(FindWindow(kPlayerClass, nullptr), window);
    EXPECT_EQ(FindWindowEx(0, window, kPlayerClass, nullptr), 0u);
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
}

TEST_F(PlayerProgram, HotKeyCommandAndTimerEachChangeTheRootWindow) {
    setProperty("HotKeyCycle", "True");
    setProperty("CycleModifier", "6");  // Ctrl + Shift
    setProperty("CycleKeyCode", std::to_string('P'));
    setProperty("ChangeInterval", "1");
    setProperty("ChangeTimer", "True");
    // A long minute: the timer is checked on its own below.
    startPlayer({"PARLUNE_PLAYER_MINUTE_MS=60000"});
    ASSERT_TRUE(waitUntil([] { return FindWindow(kPlayerClass, nullptr) != 0; }));

    // The hot key: pressed until the player has grabbed it (until then no press reaches
    // it), then once more only if nothing came of a press it took.
    auto pressedIntoThePlayer = [&] {
        if (!waitUntil([&] { return user->pressGrabbedKey(XK_p, {XK_Control_L, XK_Shift_L}); }))
            ADD_FAILURE() << "the player never grabbed its hot key";
    };
    parlune::test::redoUntil(2, 10s, pressedIntoThePlayer, [] { return !wallPaperValue().empty(); });
    EXPECT_EQ(wallPaperValue(), (folder / "red.bmp").string());
    EXPECT_TRUE(waitUntil([&] { return rootColour() == 0xFF0000; }));

    // Command 42 from this program.
    const HWND window = FindWindow(kPlayerClass, nullptr);
    ASSERT_TRUE(PostMessage(window, WM_KEYDOWN, pcChangeNow, 0));
    EXPECT_TRUE(waitUntil([&] { return rootColour() == 0x00FF00; }));
}

TEST_F(PlayerProgram, TheTimerChangesTheRootWindowAndSigtermSavesOnce) {
    setProperty("ChangeInterval", "1");
    setProperty("ChangeTimer", "True");
    setProperty("StartUpChange", "True");
    const pid_t player = startPlayer({"PARLUNE_PLAYER_MINUTE_MS=300"});
    ASSERT_TRUE(waitUntil([&] { return rootColour() == 0xFF0000; }));
    EXPECT_TRUE(waitUntil([&] { return rootColour() == 0x00FF00; }));
    EXPECT_TRUE(waitUntil([&] { return rootColour() == 0x0000FF; }));
    kill(player, SIGTERM);
    int status = -1;
    ASSERT_TRUE(waitUntil([&] { return waitpid(player, &status, WNOHANG) == player; }))
        << "SIGTERM did not end the player";
    players.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(playerHandle(), 0u);
    EXPECT_FALSE(readValue("WallPaper", "AppliedPicture").empty());
    EXPECT_EQ(FindWindow(kPlayerClass, nullptr), 0u);
}

TEST_F(PlayerProgram, AJpegGoesThroughTheConverterAndAFailedConversionChangesNothing) {
    // A picture the converter cannot read: it answers, but writes no new file.
    std::ofstream(folder / "broken.jpg") << "not a picture";
    writeCatalogue({Group{"g", true, {{(folder / "broken.jpg").string(), "broken", 2},
                                      {parlune::test::fixture("jpeg/colour.jpg").string(), "colour", 2}}}});
    setProperty("StartUpChange", "True");
    setValue("Data", "Complete", "False");
    startPlayer();
    ASSERT_TRUE(waitUntil([] { return readValue("Data", "Complete") == "True"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(wallPaperValue(), "");

    setValue("Data", "Complete", "False");
    ASSERT_TRUE(waitUntil([] { return FindWindow(kPlayerClass, nullptr) != 0; }));
    ASSERT_TRUE(PostMessage(FindWindow(kPlayerClass, nullptr), WM_KEYDOWN, pcChangeNow, 0));
    ASSERT_TRUE(waitUntil([] { return !wallPaperValue().empty(); }));
    EXPECT_EQ(std::filesystem::path(wallPaperValue()).filename(), "Parlune.bmp");
    EXPECT_TRUE(std::filesystem::exists(wallPaperValue()));
    EXPECT_NE(pixels->propertyPixmap("_XROOTPMAP_ID"), 0ul);
}

// A failed start like the others: the box, then status 1, and the reason on standard
// error and in the log.
TEST_F(PlayerProgram, WithoutTheInstallFolderItSaysSoAndEnds) {
    RegDeleteKey(HKEY_LOCAL_MACHINE, kInstallKey);
    const std::filesystem::path errors = parlune::test::freshFolder("no-install") / "stderr";
    // A real message box on the test display; the D-Bus library Qt's X platform loads
    // keeps memory to the end, which is not the player's.
    const pid_t player = startPlayer({"QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0"}, errors);
    ASSERT_GT(player, 0);
    // The box carries the player's caption; Return closes it, and the player ends by itself.
    user->answer(kPlayerTitle, "");
    int status = -1;
    const bool ended = waitUntil([&] { return waitpid(player, &status, WNOHANG) == player; });
    ASSERT_TRUE(ended);
    players.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string why = "The player cannot start, as no install folder is recorded (\"InstalledDir\" under "
                            "\"SOFTWARE\\Kestrum\\Parlune\"); parlune-install-here or the installer records it";
    EXPECT_NE(fileText(errors).find("parlune-player: error: " + why + "\n"), std::string::npos) << fileText(errors);
    EXPECT_EQ(parlune::test::logLinesWith(why).size(), 1u);
    EXPECT_EQ(FindWindow(kPlayerClass, nullptr), 0u);
    EXPECT_EQ(playerHandle(), 0xFFFFFFFFu);  // the install key was not made
}

TEST_F(PlayerProgram, AnInstallFolderLongerThanASettingStarts) {
    // The installer records any folder a path can name; this one, past the 500 bytes a
    // setting may hold, is the program folder again through many "." steps.
    std::string install = binaryDir().string();
    while (install.size() < 1500) install += "/.";
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key), ERROR_SUCCESS);
    RegSetValueEx(key, kInstalledDir, REG_SZ, reinterpret_cast<const std::uint8_t*>(install.c_str()),
                  static_cast<DWORD>(install.size() + 1));
    RegCloseKey(key);
    startPlayer();
    EXPECT_TRUE(waitUntil([] { return FindWindow(kPlayerClass, nullptr) != 0; })) << "the player did not start";
}

// A data folder that cannot be written (here one that cannot even be made, which binds
// root as well) leaves the player no lock: that is no second start, and the user learns
// why nothing runs.
TEST_F(PlayerProgram, ADataFolderThatCannotBeWrittenSaysWhyAndEndsWithAnError) {
    const std::filesystem::path folder = parlune::test::freshFolder("root-below-a-file");
    std::ofstream(folder / "file") << "not a folder";
    const std::filesystem::path root = folder / "file" / "root";
    const std::filesystem::path errors = folder / "stderr";
    const pid_t player = startPlayer({"PARLUNE_ROOT=" + root.string()}, errors);
    ASSERT_GT(player, 0);
    int status = -1;
    ASSERT_TRUE(waitUntil([&] { return waitpid(player, &status, WNOHANG) == player; }));
    players.clear();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(fileText(errors).find("parlune-player: error: The player cannot start, as its instance lock cannot be "
                                    "taken: the folder \"" + (root / "run").string() +
                                    "\" cannot be made: Not a directory\n"),
              std::string::npos)
        << fileText(errors);
    EXPECT_EQ(FindWindow(kPlayerClass, nullptr), 0u);
}

// The road a user takes from the README: parlune-install-here records the build folder and
// puts the screen saver in the system folder, and the tray menu's "Activate ScreenSaver"
// (its command, as the menu sends it) starts it there. Without it there, the start that
// fails is named in the log.
TEST_F(PlayerProgram, AfterInstallHereActivateScreenSaverStartsTheSaver) {
    RegDeleteKey(HKEY_LOCAL_MACHINE, kInstallKey);
    const parlune::test::InstalledHere installed;
    ASSERT_TRUE(installed.done());
    const std::filesystem::path& saver = installed.saver();

    // On the test display, in a process group of its own that takes the saver with it.
    const pid_t player = parlune::test::startGuiProgram(binaryDir() / "parlune-player", {}, display);
    ASSERT_GT(player, 0);
    struct Stop {
        pid_t pid;
        ~Stop() { parlune::test::stopGuiProgram(pid); }
    } stop{player};
    ASSERT_TRUE(waitUntil([] { return FindWindow(kPlayerClass, nullptr) != 0; }));
    const HWND window = FindWindow(kPlayerClass, nullptr);
    ASSERT_TRUE(PostMessage(window, WM_COMMAND, kCmdScreenSaver, 0));
    ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::platform::kScreenSaverClass, nullptr) != 0; }))
        << user->describeScreen();
    // A key ends it, as it ends for a user.
    EXPECT_TRUE(waitUntil([&] {
        user->press(XK_space);
        return waitUntil([] { return FindWindow(parlune::platform::kScreenSaverClass, nullptr) == 0; }, 2s);
    }));

    std::filesystem::remove(saver);
    ASSERT_TRUE(PostMessage(window, WM_COMMAND, kCmdScreenSaver, 0));
    EXPECT_TRUE(waitUntil([&] {
        return parlune::test::logLinesWith("Cannot start \"" + saver.string() + "\": there is no such file").size() == 1;
    }));
    EXPECT_EQ(FindWindow(parlune::platform::kScreenSaverClass, nullptr), 0u);
}

// Without an X display (none at all, only a Wayland one, or one that does not answer) the
// player says why and ends with status 1, rather than being aborted by Qt's X platform.
TEST(PlayerWithoutDisplay, SaysWhyAndEnds) {
    const struct {
        std::vector<std::string> environment;
        const char* why;
    } cases[] = {
        {{}, "DISPLAY is not set; start it from an X session"},
        {{"WAYLAND_DISPLAY=wayland-0"}, "this Wayland session offers no X display"},
        {{"DISPLAY=:4093"}, "the X display \":4093\" does not answer"},
    };
    const std::filesystem::path folder = parlune::test::freshFolder("no-display");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::filesystem::path errors = folder / "stderr";
        const pid_t pid = parlune::test::startProgram(binaryDir() / "parlune-player", {},
                                                      parlune::test::environmentWithoutDisplay(c.environment), errors);
        ASSERT_GT(pid, 0);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(errors);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(said.rfind("parlune-player: error: The player needs an X display: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_EQ(parlune::test::logLinesWith(c.why).size(), 1u);
    }
    EXPECT_EQ(FindWindow(kPlayerClass, nullptr), 0u);
}

}  // namespace
}  // namespace parlune::player::test
