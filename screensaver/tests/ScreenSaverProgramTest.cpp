// The real Parlune.scr under Xvfb: it announces itself with command 43 and its window,
// shows each picture the player posts with command 42, and on a key press or a mouse
// movement ends with command 44. Started by the real player's "Activate ScreenSaver", it
// gets the player's pictures and the player takes its history back. Skipped without
// PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "catalogue/SettingsNames.h"
#include "catalogue/WindowNames.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/registry/Registry.h"
#include "platform/screensaver/ScreenSaver.h"
#include "platform/system/Folders.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "player/tests/PlayerTestSupport.h"
#include "tests/support/GuiProgram.h"
#include "tests/support/TestEnvironment.h"

// After the other headers: Xlib defines macros named like some of their words.
#include <X11/keysym.h>

namespace parlune::screensaver::test {
namespace {

namespace fs = std::filesystem;
using namespace parlune::names;
using parlune::player::test::Group;
using parlune::player::test::readValue;
using parlune::player::test::setValue;
using parlune::player::test::writeCatalogue;

// The saver and player executables are taken from the folder of the running test binary, found
// through /proc/self/exe.
fs::path binFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A 4 x 4 picture of one colour (0x00RRGGBB).
void writeBmp(const fs::path& path, std::uint32_t rgb) { parlune::test::writeSolidBmp(path, 4, 4, rgb); }

// Dispatches pending messages without blocking, so standInPlayer runs for the commands the saver
// posts.
void serveWindows() {
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
}

// Serves this program's windows while it waits.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // Each poll also serves this process's windows; without that, posted commands would never be
    // recorded while the test waits.
    return parlune::test::waitUntil(
        [&] {
            serveWindows();
            return condition();
        },
        limit);
}

// The commands a stand-in player window receives.
std::vector<std::pair<WPARAM, LPARAM>> received;
// Records each WM_KEYDOWN as a (command, second value) pair, the form in which the saver's
// tellPlayer posts its commands.
LRESULT standInPlayer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        received.emplace_back(wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Matches a command at any position in the received list.
bool receivedCommand(WPARAM command) {
    for (const auto& [code, second] : received)
        if (code == command) return true;
    return false;
}

class ScreenSaverProgram : public ::testing::Test {
protected:
    // Skips when no test display is set. Otherwise it writes two 4 x 4 pictures, red and green,
    // and opens a screen reader and a keyboard and pointer driver on that display, clearing the
    // commands left by earlier tests.
    void SetUp() override {
        display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        pictures = parlune::test::freshFolder("saver-pictures");
        writeBmp(pictures / "red.bmp", 0xFF0000);
        writeBmp(pictures / "green.bmp", 0x00FF00);
        pixels = parlune::test::RootPixels::open(display);
        ASSERT_TRUE(pixels);
        typist = parlune::test::Typist::open(display);
        ASSERT_TRUE(typist);
        received.clear();
        // The saver reads its settings at start: none an earlier test set (mouse movement
        // switched off, say) may reach this one.
        RegDeleteKey(HKEY_CURRENT_USER, kSettingsRoot);
    }
    // Stops any child still running, so a failed test leaves no saver or player on the display,
    // and removes the settings again.
    void TearDown() override {
        for (pid_t pid : children) parlune::test::stopGuiProgram(pid);
        RegDeleteKey(HKEY_CURRENT_USER, kSettingsRoot);
    }

    // A window of the player's class and title that records the commands it receives.
    HWND standInPlayerWindow() {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = standInPlayer;
        windowClass.lpszClassName = kPlayerClass;
        RegisterClass(&windowClass);
        // The saver finds this window only by class name, through FindWindow(kPlayerClass,
        // nullptr).
        return CreateWindow(kPlayerClass, kPlayerTitle, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    }

    pid_t start(const fs::path& program) {
        const pid_t pid = parlune::test::startGuiProgram(program, {}, display);
        // Only a started child is recorded for TearDown to stop.
        if (pid) children.push_back(pid);
        return pid;
    }

    // Waits for the child's end; its exit code, or -1.
    int ended(pid_t pid) {
        // Serves windows while it waits, so commands the child posts before exiting are still
        // recorded.
        const int code = parlune::test::waitForExit(pid, std::chrono::seconds(20), serveWindows);
        return code;
    }

    std::uint32_t centreColour() {
        const auto shown = pixels->rootPixels();
        // The alpha byte is masked off. 0xDEADBEEF exceeds 0xFFFFFF, so a failed screen read never
        // equals a real colour.
        return shown ? shown->at(shown->width / 2, shown->height / 2) & 0xFFFFFF : 0xDEADBEEF;
    }

    // Writes the two values readSaverPicture reads; the saver reads them only when a pcChangeNow
    // command reaches its window.
    void readyPicture(const fs::path& file, int displayType) {
        setValue(kScreenSaver, kScreenSaverFilename, file.string());
        setValue(kScreenSaver, kScreenSaverDisplayType, std::to_string(displayType));
    }

    std::string display;
    fs::path pictures;
    std::unique_ptr<parlune::test::RootPixels> pixels;
    std::unique_ptr<parlune::test::Typist> typist;
    std::vector<pid_t> children;
};

TEST_F(ScreenSaverProgram, ShowsEachPostedPictureAndEndsOnAKey) {
    const HWND player = standInPlayerWindow();

    const pid_t saver = start(binFolder() / parlune::names::kScreenSaverFile);
    ASSERT_TRUE(waitUntil([] { return receivedCommand(pcScreenSaverStarted); }));
    // The second value of the saver's first command carries its window handle.
    const HWND saverWindow = static_cast<HWND>(received.front().second);
    EXPECT_EQ(received.front().first, static_cast<WPARAM>(pcScreenSaverStarted));
    EXPECT_EQ(FindWindow(parlune::platform::kScreenSaverClass, nullptr), saverWindow);
    EXPECT_TRUE(parlune::platform::screenSaverRunning());

    // Stretch and then tile each fill the screen with the 4 x 4 picture, so the centre pixel shows
    // its colour.
    readyPicture(pictures / "red.bmp", 2);
    // A WM_KEYDOWN of pcChangeNow to the saver's window makes saverWindowProc call
    // showNextPicture.
    ASSERT_TRUE(PostMessage(saverWindow, WM_KEYDOWN, pcChangeNow, pcChangeNow));
    EXPECT_TRUE(waitUntil([&] { return centreColour() == 0xFF0000; })) << typist->describeScreen();
    readyPicture(pictures / "green.bmp", 1);
    ASSERT_TRUE(PostMessage(saverWindow, WM_KEYDOWN, pcChangeNow, pcChangeNow));
    EXPECT_TRUE(waitUntil([&] { return centreColour() == 0x00FF00; })) << typist->describeScreen();
    EXPECT_FALSE(receivedCommand(pcScreenSaverEnded));

    // A real key press through the display reaches the form's keyPressEvent, which quits; the exit
    // code must be 0, and command 44 follows.
    typist->press(XK_space);
    EXPECT_EQ(ended(saver), 0);
    EXPECT_TRUE(waitUntil([] { return receivedCommand(pcScreenSaverEnded); }));
    EXPECT_EQ(received.back().first, static_cast<WPARAM>(pcScreenSaverEnded));
    // The saver destroys its window before it exits, so its class is no longer found.
    EXPECT_EQ(FindWindow(parlune::platform::kScreenSaverClass, nullptr), 0u);
    DestroyWindow(player);
}

TEST_F(ScreenSaverProgram, AMouseMovementEndsItButANudgeDoesNot) {
    const HWND player = standInPlayerWindow();
    // The pointer is placed before the start, so the position the saver takes after settling is
    // 200,200.
    typist->movePointer(200, 200);

    const pid_t saver = start(binFolder() / parlune::names::kScreenSaverFile);
    ASSERT_TRUE(waitUntil([] { return receivedCommand(pcScreenSaverStarted); }));
    // Shown over the whole screen (black until a picture comes), and settled.
    ASSERT_TRUE(waitUntil([&] { return centreColour() == 0; })) << typist->describeScreen();
    // One second outlasts the saver's 500 ms settle time, so its starting pointer position has
    // been taken.
    waitUntil([] { return false; }, std::chrono::seconds(1));
    // These moves are at most 2 pixels from the start, within the 4-pixel nudge limit.
    for (int x : {201, 202, 201}) {
        typist->movePointer(x, 200);
        waitUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(receivedCommand(pcScreenSaverEnded));
    // A move of 200 + 100 = 300 pixels (Manhattan distance) exceeds the limit and ends the saver.
    typist->movePointer(400, 300);
    EXPECT_EQ(ended(saver), 0);
    EXPECT_TRUE(waitUntil([] { return receivedCommand(pcScreenSaverEnded); }));
    DestroyWindow(player);
}

TEST_F(ScreenSaverProgram, WithMouseMovementSwitchedOffOnlyAKeyEndsIt) {
    // Set before the start, because the saver reads this setting only once, at start.
    setValue(kScreenSaver, kDeactivateOnMouseMove, "False");
    const HWND player = standInPlayerWindow();
    typist->movePointer(200, 200);

    const pid_t saver = start(binFolder() / parlune::names::kScreenSaverFile);
    ASSERT_TRUE(waitUntil([] { return receivedCommand(pcScreenSaverStarted); }));
    ASSERT_TRUE(waitUntil([&] { return centreColour() == 0; })) << typist->describeScreen();
    waitUntil([] { return false; }, std::chrono::seconds(1));
    // A move of 400 + 300 pixels would end the saver if the setting were on.
    typist->movePointer(600, 500);
    waitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(receivedCommand(pcScreenSaverEnded));
    typist->press(XK_space);
    EXPECT_EQ(ended(saver), 0);
    EXPECT_TRUE(waitUntil([] { return receivedCommand(pcScreenSaverEnded); }));
    DestroyWindow(player);
}

TEST_F(ScreenSaverProgram, ThePlayersActivateScreenSaverFeedsItPictures) {
    // Clears the settings again before writing this test's own catalogue and screen saver values.
    RegDeleteKey(HKEY_CURRENT_USER, kSettingsRoot);
    writeCatalogue({Group{"g", true, {{(pictures / "red.bmp").string(), "red", 2},
                                      {(pictures / "green.bmp").string(), "green", 2}}}});
    setValue(kScreenSaver, "ScreenSaverCycleInterval", "1");
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key), ERROR_SUCCESS);
    const std::string install = binFolder().string();
    RegSetValueEx(key, kInstalledDir, REG_SZ, reinterpret_cast<const std::uint8_t*>(install.c_str()),
                  static_cast<DWORD>(install.size() + 1));
    RegCloseKey(key);
    // Where the player starts it from, as the installer puts it there.
    const fs::path installedSaver = parlune::platform::systemFolder() / parlune::names::kScreenSaverFile;
    // overwrite_existing lets a later run replace the copy left by an earlier one.
    fs::copy_file(binFolder() / parlune::names::kScreenSaverFile, installedSaver, fs::copy_options::overwrite_existing);

    start(binFolder() / "parlune-player");
    ASSERT_TRUE(waitUntil([] { return FindWindow(kPlayerClass, nullptr) != 0; }));
    const HWND player = FindWindow(kPlayerClass, nullptr);
    // pcSaveState makes the player write its state; the cycle history that appears is kept to
    // compare with after the saver ends.
    PostMessage(player, WM_KEYDOWN, pcSaveState, 0);
    ASSERT_TRUE(waitUntil([] { return !readValue(kData, "NumberCycled").empty(); }));
    const std::string historyBefore = readValue(kData, "NumberCycled");

    // The player's own menu command starts the installed saver.
    ASSERT_TRUE(PostMessage(player, WM_COMMAND, parlune::player::kCmdScreenSaver, 0));
    ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::platform::kScreenSaverClass, nullptr) != 0; }));
    // Two pictures, one after the other, each posted with command 42.
    std::set<std::uint32_t> seen;
    // Collects the centre colours until both pictures have been seen, in either order.
    EXPECT_TRUE(waitUntil([&] {
        const auto colour = centreColour();
        if (colour == 0xFF0000 || colour == 0x00FF00) seen.insert(colour);
        return seen.size() == 2;
    })) << typist->describeScreen();

    typist->press(XK_space);
    EXPECT_TRUE(waitUntil([] { return FindWindow(parlune::platform::kScreenSaverClass, nullptr) == 0; }));
    // Command 44 took the player out of screen-saver mode: its history is as it was.
    setValue(kData, "NumberCycled", "stale");
    PostMessage(player, WM_KEYDOWN, pcSaveState, 0);
    EXPECT_TRUE(waitUntil([&] { return readValue(kData, "NumberCycled") == historyBefore; }));
    // The player is still running after the saver has ended.
    EXPECT_TRUE(IsWindow(player));
}

}  // namespace
}  // namespace parlune::screensaver::test
