// The player's window and commands: start-up change, applying pictures and the
// converter request, the screen-saver mode, the hand-off to the configuration program,
// favourites and saved state, the tray menu as data, and commands from another program.
#include <gtest/gtest.h>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"
#include "platform/tray/Tray.h"
#include "platform/windows/Windows.h"
#include "player/Cycling.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerShell.h"
#include "player/PlayerState.h"
#include "player/PlayerTray.h"
#include "player/PlayerWallpaper.h"
#include "player/tests/PlayerTestSupport.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace parlune::player::test {
namespace {

// Stand-in windows: the desktop's icon list and the companion screen saver, recording
// what reaches them.
std::vector<std::pair<UINT, LPARAM>> listMessages;
// Both lists live at namespace scope and outlast each test, so SetUp empties them; the tests
// compare them whole, in order.
std::vector<std::pair<WPARAM, LPARAM>> saverKeys;

// Records only messages from 0x1000 up to 0x1100, the range that holds the list-view messages the
// tests expect (LVM_SETTEXTCOLOR and the like), answering 1. Anything else goes to default
// handling, so window set-up traffic never reaches listMessages.
LRESULT recordList(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 0x1000 && message < 0x1100) {
        listMessages.emplace_back(message, lParam);
        return 1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT recordSaver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        saverKeys.emplace_back(wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Registers a class named className with the given procedure and creates a zero-sized window of
// it. With a parent the window is a WS_CHILD of that parent; without one it is top-level. Several
// tests pass the same class name more than once.
HWND makeWindow(const char* className, const char* title, WNDPROC proc, HWND parent = 0) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
    return CreateWindow(className, title, parent ? WS_CHILD : 0, 0, 0, 0, 0, parent, 0, 0, nullptr);
}

class Shell : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        listMessages.clear();
        saverKeys.clear();
    }
    // Walks stand_ins backwards so children go before their parents. For makeDesktopList that is
    // the list, then the view, then Progman. IsWindow skips handles a test has already destroyed
    // itself.
    void TearDown() override {
        for (auto it = stand_ins.rbegin(); it != stand_ins.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        PlayerTest::TearDown();
    }
    // Builds the Progman → SHELLDLL_DefView → SysListView32 chain of the desktop, with recordList
    // as the innermost procedure. The player's icon-colour messages then land in listMessages.
    void makeDesktopList() {
        const HWND progman = makeWindow("Progman", "Program Manager", DefWindowProc);
        const HWND view = makeWindow("SHELLDLL_DefView", "", DefWindowProc, progman);
        const HWND list = makeWindow("SysListView32", "", recordList, view);
        stand_ins = {progman, view, list};
    }
    std::vector<HWND> stand_ins;
};

TEST_F(Shell, StartUpChangeWithoutPicturesAppliesNothing) {
    makeDesktopList();
    writeCatalogue({numberedGroup("off", 3, false)});
    setProperty("StartUpChange", "True");
    createPlayerWindow();
    drain();
    EXPECT_TRUE(wallpaperCalls.empty());
    EXPECT_TRUE(listMessages.empty());
    EXPECT_EQ(desktopValue("WallPaper"), "<none>");
}

// Without StartUpChange the window still sends the icon colours at creation. With opaque text it
// sends the fore colour (255), then the background (65280), then a redraw whose lParam is 255. It
// also adds one tray icon with the normal icon and the player's tip.
TEST_F(Shell, WithoutStartUpChangeOnlyTheIconColoursAreSet) {
    makeDesktopList();
    writeCatalogue({numberedGroup("a", 3)});
    setProperty("TransparentDesktopText", "False");
    setProperty("DesktopTextForeColour", "255");
    setProperty("DesktopTextBackgroundColour", "65280");
    createPlayerWindow();
    drain();
    EXPECT_TRUE(wallpaperCalls.empty());
    EXPECT_EQ(listMessages, (std::vector<std::pair<UINT, LPARAM>>{
                                {LVM_SETTEXTCOLOR, 255}, {LVM_SETTEXTBKCOLOR, 65280}, {LVM_REDRAWITEMS, 255}}));
    ASSERT_EQ(parlune::platform::trayIcons().size(), 1u);
    EXPECT_EQ(parlune::platform::trayIcons()[0].tip, "Parlune Player");
    EXPECT_EQ(parlune::platform::trayIcons()[0].icon, static_cast<HICON>(kIconNormal));
}

// Only the exact text "True" counts as transparent. It sends CLR_NONE as background before the
// text colour 7. "TRUE" skips the background, and an empty value sends 0xFFFFFF instead of 7. The
// redraw carries 255 in every case, so that value does not follow the fore colour. listMessages is
// cleared after load_settings, so only apply_desktop_text_colours is measured.
TEST_F(Shell, IconColoursFollowTheThreeStatesOfTransparentText) {
    makeDesktopList();
    writeCatalogue({numberedGroup("a", 1)});
    const LPARAM none = static_cast<LPARAM>(CLR_NONE);
    for (const auto& [text, expected] : std::vector<std::pair<std::string, std::vector<std::pair<UINT, LPARAM>>>>{
             {"True", {{LVM_SETTEXTBKCOLOR, none}, {LVM_SETTEXTCOLOR, 7}, {LVM_REDRAWITEMS, 255}}},
             {"TRUE", {{LVM_SETTEXTCOLOR, 7}, {LVM_REDRAWITEMS, 255}}},
             {"", {{LVM_SETTEXTCOLOR, 0xFFFFFF}, {LVM_REDRAWITEMS, 255}}}}) {
        setProperty("TransparentDesktopText", text);
        setProperty("DesktopTextForeColour", "7");
        load_settings();
        listMessages.clear();
        apply_desktop_text_colours();
        EXPECT_EQ(listMessages, expected) << text;
    }
}

// A ".BMP" name in upper case still counts as a plain bitmap. Placement 1 goes straight to the
// desktop without starting the converter, writes style "0" and tile "1", and passes 3 with the
// path. The tray shows the forward icon from creation until drain runs the queued apply, then
// returns to normal.
TEST_F(Shell, APlainBmpIsAppliedAtOnceKeepingItsPath) {
    const std::string sea = picturePath("Sea.BMP");
    writeCatalogue({Group{"g", true, {{sea, "sea", 1}}}});
    setProperty("StartUpChange", "True");
    createPlayerWindow();
    EXPECT_EQ(TrayIconId, kIconForward);
    drain();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(desktopValue("WallPaper"), sea);
    EXPECT_EQ(desktopValue("WallPaperStyle"), "0");
    EXPECT_EQ(desktopValue("TileWallPaper"), "1");
    ASSERT_EQ(wallpaperCalls.size(), 1u);
    EXPECT_EQ(wallpaperCalls[0], (std::pair<std::string, unsigned>{sea, 3u}));
    EXPECT_EQ(TrayIconId, kIconNormal);
}

// Each row is a picture's path, its display method, whether the converter is started, and the
// EffectType it is sent. In this table a .bmp with method 1, or "Upper.Bmp" with 2 | 128, is
// applied directly. Any .jpg is converted, including one inside a folder named "old.bmp.files", so
// only the file's own ending decides. Method 3 becomes effect 1, 32 stays 32, and 3 | 8 | 16 | 128
// (155) becomes 25, which is 1 + 8 + 16.
TEST_F(Shell, WhatGoesToTheConverter) {
    struct Case {
        std::string path;
        std::int32_t method;
        bool converted;
        int effect;
    };
    const std::vector<Case> cases{
        {"/pics/sea.bmp", 1, false, 0},          {"/pics/sea.bmp", 3, true, 1},
        {"/pics/sea.bmp", 32, true, 32},         {"/pics/sea.jpg", 0, true, 0},
        {"/old.bmp.files/a.jpg", 0, true, 0},    {"/pics/x.jpg", 3 | 8 | 16 | 128, true, 25},
        {"/pics/Upper.Bmp", 2 | 128, false, 0},
    };
    std::vector<Picture> pictures;
    for (const Case& c : cases) pictures.push_back({c.path, c.path, c.method});
    writeCatalogue({Group{"g", true, pictures}});
    setProperty("ResampleImage", "True");
    setProperty("ResampleFilterType", "5");
    createPlayerWindow();
    InstallFolder = "/opt/parlune";
    // Each round points the player at picture i + 1 of group 1. It clears started, so the check
    // sees only this prepare_picture. The converter gets no arguments: everything it needs is
    // written under Data, and PreparedFile becomes the converter's output path.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        started.clear();
        PlayerGroup = 1;
        PlayerPicture = static_cast<int>(i) + 1;
        prepare_picture();
        ASSERT_EQ(!started.empty(), cases[i].converted) << cases[i].path;
        if (!cases[i].converted) continue;
        EXPECT_EQ(started[0].program, "/opt/parlune/parlune-convert");
        EXPECT_TRUE(started[0].args.empty());
        EXPECT_EQ(readValue("Data", "FromFileName"), cases[i].path);
        EXPECT_EQ(readValue("Data", "EffectType"), std::to_string(cases[i].effect));
        EXPECT_EQ(readValue("Data", "ToFileName"), converted_wallpaper_path());
        EXPECT_EQ(readValue("Data", "FilterType"), "5");
        EXPECT_EQ(readValue("Data", "MaintainAspectRatio"), "1");
        EXPECT_EQ(readValue("Data", "NewWidth"), "0");
        EXPECT_EQ(readValue("Data", "BitMapObjectHandle"), std::to_string(PlayerWindow));
        EXPECT_EQ(PreparedFile, converted_wallpaper_path());
    }
    // The setting has to read exactly "True". "TRUE" turns resampling off, and picture 4, a .jpg
    // with method 0, is then sent with FilterType "0" instead of 5.
    setProperty("ResampleImage", "TRUE");
    load_settings();
    PlayerGroup = 1;
    PlayerPicture = 4;
    prepare_picture();
    EXPECT_EQ(readValue("Data", "FilterType"), "0");
}

// The output file already exists with old content before the request. The first pcApplyPicture
// answer therefore finds nothing written since the request and applies nothing. Writing the file
// after the second prepare_picture lets the answer apply it, with method 2 giving style "2" and
// tile "0".
TEST_F(Shell, AConvertedPictureIsAppliedOnlyWhenTheConverterWroteIt) {
    writeCatalogue({Group{"g", true, {{"/pics/a.jpg", "a", 2}}}});
    createPlayerWindow();
    PlayerGroup = 1;
    PlayerPicture = 1;
    const std::string output = converted_wallpaper_path();
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    std::ofstream(output) << "old";
    prepare_picture();
    // The converter answers without having written anything new.
    on_private_key(pcApplyPicture, 0);
    EXPECT_TRUE(wallpaperCalls.empty());
    EXPECT_EQ(desktopValue("WallPaper"), "<none>");

    prepare_picture();
    std::ofstream(output) << "converted picture";
    on_private_key(pcApplyPicture, 0);
    ASSERT_EQ(wallpaperCalls.size(), 1u);
    EXPECT_EQ(desktopValue("WallPaper"), output);
    EXPECT_EQ(desktopValue("WallPaperStyle"), "2");
    EXPECT_EQ(desktopValue("TileWallPaper"), "0");
}

// A picture whose file does not exist shows the forward icon while the change is pending. Once
// drain runs, nothing is applied and the icon goes back to normal.
TEST_F(Shell, AMissingFileChangesNothing) {
    writeCatalogue({Group{"g", true, {{"/nowhere/gone.bmp", "gone", 0}}}});
    createPlayerWindow();
    change_now();
    EXPECT_EQ(TrayIconId, kIconForward);
    drain();
    EXPECT_TRUE(wallpaperCalls.empty());
    EXPECT_EQ(desktopValue("WallPaper"), "<none>");
    EXPECT_EQ(TrayIconId, kIconNormal);
}

// A picture the player may not read is not applied either; the log says why, in the
// configuration program's words for the same file.
TEST_F(Shell, AFileThatCannotBeReadChangesNothingAndTheLogSaysWhy) {
    // The permissions are cleared so that reading fails. They are restored afterwards so the
    // fixture can still remove the file.
    const std::string file = picturePath("locked.bmp");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    writeCatalogue({Group{"g", true, {{file, "locked", 0}, {"/nowhere/gone.bmp", "gone", 0}}}});
    createPlayerWindow();
    // The log is checked by counting matching lines. The count taken before the test lets the
    // missing-file check ask for exactly one new line.
    const auto goneBefore = parlune::test::logLinesWith("Cannot show \"/nowhere/gone.bmp\"").size();
    {
        // The binder is scoped to just the two prepares. Both failures happen while it is alive,
        // and its end comes before the permissions are restored.
        const parlune::test::FileModesBind asAUser;
        PlayerGroup = PlayerPicture = 1;
        prepare_picture();
        drain();
        PlayerPicture = 2;
        prepare_picture();
        drain();
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(wallpaperCalls.empty());
    EXPECT_EQ(desktopValue("WallPaper"), "<none>");
    EXPECT_EQ(TrayIconId, kIconNormal);
    // The unreadable file and the missing file leave different messages: the reason from the read,
    // "Permission denied", and "there is no such file".
    EXPECT_EQ(parlune::test::logLinesWith("warning: Cannot show \"" + file + "\": it cannot be read: Permission denied")
                  .size(),
              1u);
    EXPECT_EQ(parlune::test::logLinesWith("warning: Cannot show \"/nowhere/gone.bmp\": there is no such file").size(),
              goneBefore + 1);
}

// Method 5 lies beyond the placements that have registry styles. The path is still written and
// applied, but WallPaperStyle and TileWallPaper stay unset, and the wallpaper call gets 2.
TEST_F(Shell, PlacementsBeyondThreeWriteNoStyle) {
    const std::string file = picturePath("a.bmp");
    writeCatalogue({Group{"g", true, {{file, "a", 5}}}});
    setProperty("FastWallPaperChange", "True");
    createPlayerWindow();
    PlayerGroup = PlayerPicture = 1;
    prepare_picture();
    drain();
    EXPECT_EQ(desktopValue("WallPaper"), file);
    EXPECT_EQ(desktopValue("WallPaperStyle"), "<none>");
    EXPECT_EQ(desktopValue("TileWallPaper"), "<none>");
    ASSERT_EQ(wallpaperCalls.size(), 1u);
    EXPECT_EQ(wallpaperCalls[0].second, 2u);
}

// Nine pictures, a 5-minute change interval and a saver interval of 3. Two history entries (4, 6)
// are pushed before the saver starts, so the later checks can tell the saver's own entries from
// the user's.
TEST_F(Shell, ScreenSaverModeHandsPicturesToTheSaverAndPutsTheHistoryBack) {
    writeCatalogue({numberedGroup("a", 9, true, 1)});
    setProperty("ChangeTimer", "True");
    setProperty("ChangeInterval", "5");
    setValue("ScreenSaver", "ScreenSaverCycleInterval", "3");
    createPlayerWindow();
    push_history(4);
    push_history(6);
    const HWND saver = makeWindow("SaverStandIn", "", recordSaver);
    stand_ins.push_back(saver);

    // The lParam carries the saver window's handle. Starting switches the change timer to one
    // second with Countdown 3. After drain the first picture has gone to the saver through the
    // ScreenSaver values and one key press, and it was pushed as a third history entry; the
    // desktop wallpaper is untouched.
    on_private_key(pcScreenSaverStarted, static_cast<LPARAM>(saver));
    EXPECT_TRUE(ScreenSaverMode);
    EXPECT_EQ(change_timer_period(), kSecondMs);
    EXPECT_EQ(Countdown, 3);
    drain();
    EXPECT_EQ(HistoryCount, 3);
    EXPECT_EQ(readValue("ScreenSaver", "Filename"), picturePath("a1.bmp"));
    EXPECT_EQ(readValue("ScreenSaver", "DisplayType"), "1");
    EXPECT_EQ(saverKeys, (std::vector<std::pair<WPARAM, LPARAM>>{{42, 42}}));
    EXPECT_TRUE(wallpaperCalls.empty());
    EXPECT_EQ(desktopValue("WallPaper"), "<none>");

    // Hot keys, menu steps and reloads keep the one-second timer.
    on_hotkey(kHotKeyCycle);
    on_private_key(pcReloadSettings, 0);
    on_private_key(pcChangeNow, 0);
    toggle_suspend();
    toggle_suspend();
    EXPECT_EQ(change_timer_period(), kSecondMs);
    // Three one-second ticks bring Countdown from 3 back to 3, so the count restarts at the saver
    // interval rather than the minute interval.
    on_timer();
    on_timer();
    on_timer();
    EXPECT_EQ(Countdown, 3);

    // A second start only names the new window.
    const HWND second = makeWindow("SaverStandIn", "", recordSaver);
    stand_ins.push_back(second);
    on_private_key(pcScreenSaverStarted, static_cast<LPARAM>(second));
    EXPECT_EQ(ScreenSaverWindow, second);
    EXPECT_EQ(change_timer_period(), kSecondMs);

    // Ending the mode removes the saver's entry, leaving 4 and 6 as entries 1 and 2. The minute
    // timer comes back with Countdown 5 from ChangeInterval.
    on_private_key(pcScreenSaverEnded, 0);
    EXPECT_FALSE(ScreenSaverMode);
    EXPECT_EQ(HistoryCount, 2);
    EXPECT_EQ(CycleHistory[1], 4u);
    EXPECT_EQ(CycleHistory[2], 6u);
    EXPECT_EQ(change_timer_period(), kMinuteMs);
    EXPECT_EQ(Countdown, 5);
    // The last picture given to the saver stays current.
    EXPECT_NE(PlayerPicture, 6);

    // An end outside the mode changes nothing.
    Countdown = 2;
    on_private_key(pcScreenSaverEnded, 0);
    EXPECT_EQ(Countdown, 2);
}

// A left click on the tray starts "parlune" from the install folder with "Config" and the player
// window's handle. While it runs, hot keys are released and the change timer is stopped (period
// 0). AppliedPicture and NumberCycled are already written when the program starts.
TEST_F(Shell, TheConfigurationProgramPausesThePlayerUntilItEnds) {
    writeCatalogue({numberedGroup("a", 5)});
    setProperty("ChangeTimer", "True");
    setProperty("HotKeyCycle", "True");
    createPlayerWindow();
    InstallFolder = "/opt/parlune";
    PlayerGroup = 1;
    PlayerPicture = 3;
    push_history(3);
    on_tray_notify(WM_LBUTTONDOWN);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/opt/parlune/parlune");
    EXPECT_EQ(started[0].args, (std::vector<std::string>{"Config", std::to_string(PlayerWindow)}));
    EXPECT_TRUE(ConfigurationRunning);
    EXPECT_TRUE(hotKeysRegistered.empty());
    EXPECT_EQ(change_timer_period(), 0u);
    // The state was saved first, so the configuration program sees it.
    EXPECT_EQ(readValue("WallPaper", "AppliedPicture"), "3");
    EXPECT_EQ(readValue("Data", "NumberCycled"), "1");

    // The configuration program changes the catalogue and the applied picture.
    writeCatalogue({numberedGroup("a", 5), numberedGroup("b", 2)});
    setValue("WallPaper", "AppliedGroup", "2");
    setValue("WallPaper", "AppliedPicture", "2");
    // A reload while the program is open takes in the new values but stays paused. Only
    // pcConfigurationEnded re-registers the hot key, restarts the minute timer, and moves to the
    // applied group 2, picture 2 that the program wrote.
    on_private_key(pcReloadSettings, 0);  // "Preview": reload, still paused
    EXPECT_TRUE(hotKeysRegistered.empty());
    EXPECT_EQ(change_timer_period(), 0u);
    on_private_key(pcConfigurationEnded, 0);
    EXPECT_FALSE(ConfigurationRunning);
    EXPECT_EQ(hotKeysRegistered, std::vector<int>{kHotKeyCycle});
    EXPECT_EQ(change_timer_period(), kMinuteMs);
    EXPECT_EQ(PlayerGroup, 2);
    EXPECT_EQ(PlayerPicture, 2);
}

// A hot key another program held at start is not taken by itself once that program lets
// go; the player asks again when the configuration window it opened closes (as the log
// line tells the user), not on a reload while that window is open, nor on its timer.
TEST_F(Shell, AHotKeyHeldElsewhereIsTakenWhenTheConfigurationWindowCloses) {
    // registerHotKey is replaced so the test can count every request and refuse while held is
    // true. Once held is false, a refused key is asked for again only when the configuration ends:
    // one request at creation, none on the timer or the reload, the second at
    // pcConfigurationEnded.
    writeCatalogue({numberedGroup("a", 3)});
    setProperty("ChangeTimer", "True");
    setProperty("HotKeyCycle", "True");
    bool held = true;
    int asked = 0;
    playerSystem().registerHotKey = [&](HWND, int id, unsigned, unsigned) {
        ++asked;
        if (held) return false;
        hotKeysRegistered.push_back(id);
        return true;
    };
    createPlayerWindow();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(hotKeysRegistered.empty());
    held = false;
    on_timer();
    EXPECT_EQ(asked, 1);
    on_command(kCmdConfigure);
    ASSERT_TRUE(ConfigurationRunning);
    on_private_key(pcReloadSettings, 0);
    EXPECT_EQ(asked, 1);
    on_private_key(pcConfigurationEnded, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(hotKeysRegistered, std::vector<int>{kHotKeyCycle});
}

// The watch timer is driven by hand. The first tick, with programsEnded false, keeps the pause.
// Once the program is reported ended, the next tick resumes the minute timer and keeps picture 1
// of group 1, since nothing new was written.
TEST_F(Shell, AConfigurationProgramThatEndsSilentlyCountsAsEnded) {
    writeCatalogue({numberedGroup("a", 5)});
    setProperty("ChangeTimer", "True");
    createPlayerWindow();
    on_command(kCmdConfigure);
    ASSERT_TRUE(ConfigurationRunning);
    player_wnd_proc(PlayerWindow, WM_TIMER, kConfigurationWatchTimerId, 0);
    EXPECT_TRUE(ConfigurationRunning);
    programsEnded = true;
    player_wnd_proc(PlayerWindow, WM_TIMER, kConfigurationWatchTimerId, 0);
    EXPECT_FALSE(ConfigurationRunning);
    EXPECT_EQ(change_timer_period(), kMinuteMs);
    EXPECT_EQ(PlayerGroup, 1);
    EXPECT_EQ(PlayerPicture, 1);
}

// A click while the program is known to run starts nothing. After programsEnded says it ended
// without posting, the next click starts a second copy.
TEST_F(Shell, ASecondClickWhileTheConfigurationProgramRunsStartsNoOther) {
    writeCatalogue({numberedGroup("a", 5)});
    createPlayerWindow();
    on_tray_notify(WM_LBUTTONDOWN);
    on_tray_notify(WM_LBUTTONDOWN);
    EXPECT_EQ(started.size(), 1u);
    programsEnded = true;  // it ended without a word: a new start is fine
    on_tray_notify(WM_LBUTTONDOWN);
    EXPECT_EQ(started.size(), 2u);
}

// The saver window is destroyed by the test, not through stand_ins. The next change tick finds it
// gone and leaves the mode, restoring the minute timer.
TEST_F(Shell, ScreenSaverThatVanishedEndsTheMode) {
    writeCatalogue({numberedGroup("a", 5)});
    setProperty("ChangeTimer", "True");
    createPlayerWindow();
    const HWND saver = makeWindow("SaverStandIn", "", recordSaver);
    on_private_key(pcScreenSaverStarted, static_cast<LPARAM>(saver));
    ASSERT_TRUE(ScreenSaverMode);
    DestroyWindow(saver);
    on_timer();
    EXPECT_FALSE(ScreenSaverMode);
    EXPECT_EQ(change_timer_period(), kMinuteMs);
}

// The real start, end and forget functions replace the fake ones so that an actual child process
// is watched. The loop gives the script up to 250 × 20 ms = 5 s to exit, driving the watch timer
// after each pause.
TEST_F(Shell, ARealConfigurationProgramEndingSilentlyResumesThePlayer) {
    // A stand-in configuration program that ends at once without posting command 41.
    const auto install = parlune::test::freshFolder("install");
    const auto program = install / "parlune";
    std::ofstream(program) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const PlayerSystem real = makeDefaultPlayerSystem();
    playerSystem().startProgram = real.startProgram;
    playerSystem().programEnded = real.programEnded;
    playerSystem().forgetProgram = real.forgetProgram;
    writeCatalogue({numberedGroup("a", 3)});
    setProperty("ChangeTimer", "True");
    createPlayerWindow();
    InstallFolder = install.string();
    start_configuration();
    ASSERT_TRUE(ConfigurationRunning);
    EXPECT_EQ(change_timer_period(), 0u);
    for (int i = 0; i < 250 && ConfigurationRunning; ++i) {
        usleep(20000);
        player_wnd_proc(PlayerWindow, WM_TIMER, kConfigurationWatchTimerId, 0);
    }
    EXPECT_FALSE(ConfigurationRunning);
    EXPECT_EQ(change_timer_period(), kMinuteMs);
}

// A start function returning 0 counts as failure. The player stays out of the configuration state,
// keeps its hot key and keeps the minute timer.
TEST_F(Shell, AConfigurationProgramThatCannotStartChangesNothing) {
    writeCatalogue({numberedGroup("a", 5)});
    setProperty("ChangeTimer", "True");
    setProperty("HotKeyCycle", "True");
    createPlayerWindow();
    playerSystem().startProgram = [](const std::string&, const std::vector<std::string>&) { return std::uint64_t{0}; };
    start_configuration();
    EXPECT_FALSE(ConfigurationRunning);
    EXPECT_EQ(hotKeysRegistered, std::vector<int>{kHotKeyCycle});
    EXPECT_EQ(change_timer_period(), kMinuteMs);
}

TEST_F(Shell, TrayClicksDoNothingWhileTheConfigurationWindowIsOpen) {
    writeCatalogue({numberedGroup("a", 5)});
    createPlayerWindow();
    // A top-level "TMainForm" window titled "Parlune Configuration" is present. With it there,
    // tray notifications sent as WM_USER with the mouse message in lParam start nothing and do not
    // enter the configuration state, for left or right clicks.
    stand_ins.push_back(makeWindow("TMainForm", "Parlune Configuration", DefWindowProc));
    player_wnd_proc(PlayerWindow, WM_USER, 0, WM_LBUTTONDOWN);
    player_wnd_proc(PlayerWindow, WM_USER, 0, WM_RBUTTONDOWN);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(ConfigurationRunning);
}

// Picture 2 is current. The second add finds it already marked, so FavouriteCount stays 1. The
// record checked holds picture 2's method 2 with 0x80 added.
TEST_F(Shell, AddingTheCurrentPictureTwiceAddsItOnceAndSavesOnlyThatMark) {
    writeCatalogue({Group{"g", true, {{"/a.bmp", "a", 0}, {"/b.bmp", "b", 2}, {"/c.bmp", "c", 1}}}});
    createPlayerWindow();
    PlayerGroup = 1;
    PlayerPicture = 2;
    on_command(kCmdAddFavourite);
    on_command(kCmdAddFavourite);
    EXPECT_EQ(FavouriteCount, 1);
    EXPECT_EQ(picture_record(1, 3)->Flags, 2 | 0x80);
    // Meanwhile the configuration program changed picture 3's placement.
    setValue("Group1", "DisplayMethod3", "3");
    // save_state writes back only the changed mark. DisplayMethod3, changed on disk meanwhile,
    // keeps the "3" the configuration program wrote, and DisplayMethod1 keeps 0.
    save_state();
    EXPECT_EQ(readValue("Group1", "DisplayMethod2"), std::to_string(2 | 0x80));
    EXPECT_EQ(readValue("Group1", "DisplayMethod3"), "3");
    EXPECT_EQ(readValue("Group1", "DisplayMethod1"), "0");
}

// After the catalogue is rewritten, slot 2 holds a different file ("/new.bmp", method 1).
// save_state leaves it at "1" instead of adding 0x80 to it.
TEST_F(Shell, AFavouriteMarkIsNotWrittenOntoAnotherPicture) {
    writeCatalogue({Group{"g", true, {{"/a.bmp", "a", 0}, {"/b.bmp", "b", 0}}}});
    createPlayerWindow();
    PlayerGroup = 1;
    PlayerPicture = 2;
    add_current_to_favourites();
    // The configuration program removed picture 1: picture 2 is now another file.
    writeCatalogue({Group{"g", true, {{"/b.bmp", "b", 0}, {"/new.bmp", "new", 1}}}});
    save_state();
    EXPECT_EQ(readValue("Group1", "DisplayMethod2"), "1");
    EXPECT_EQ(readValue("Group1", "DisplayMethod1"), "0");
}

TEST_F(Shell, AddingWithoutACurrentPictureDoesNothing) {
    writeCatalogue({numberedGroup("a", 2)});
    createPlayerWindow();
    // The pairs cover no group, no picture, a picture past the group's two, and a group that does
    // not exist. None of them may add a favourite.
    for (const auto& [group, picture] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 3}, {5, 1}}) {
        PlayerGroup = group;
        PlayerPicture = picture;
        add_current_to_favourites();
        EXPECT_EQ(FavouriteCount, 0);
    }
}

// History is written as NumberCycled and CD1..CDn in push order, and the position as
// AppliedGroup/AppliedPicture. load_settings reads the count back and offers picture 2 as
// ResumePicture.
TEST_F(Shell, SaveStateWritesHistoryAndPosition) {
    writeCatalogue({numberedGroup("a", 5)});
    createPlayerWindow();
    push_history(5);
    push_history(2);
    PlayerGroup = 1;
    PlayerPicture = 2;
    on_private_key(pcSaveState, 0);
    EXPECT_EQ(readValue("Data", "NumberCycled"), "2");
    EXPECT_EQ(readValue("Data", "CD1"), "5");
    EXPECT_EQ(readValue("Data", "CD2"), "2");
    EXPECT_EQ(readValue("WallPaper", "AppliedGroup"), "1");
    EXPECT_EQ(readValue("WallPaper", "AppliedPicture"), "2");
    // and reads it back
    load_settings();
    EXPECT_EQ(HistoryCount, 2);
    EXPECT_EQ(ResumePicture, 2);
}

TEST_F(Shell, TrayMenuStructure) {
    // Both pictures carry 0x80, so both are favourites. Picture 1 ("Zebra") is current and
    // Suspended is set, which the menu shows as check marks.
    writeCatalogue({Group{"g", true, {{"/a.bmp", "Zebra", 0x80}, {"/b.bmp", "apple", 0x80}}}});
    createPlayerWindow();
    PlayerGroup = 1;
    PlayerPicture = 1;
    Suspended = true;
    TrayMenu menu = build_tray_menu();
    using parlune::platform::menuItems;
    const auto items = menuItems(menu.main);
    std::vector<std::string> texts;
    // Separators are reduced to "-" so the whole layout can be compared in one list.
    for (const auto& item : items) texts.push_back(item.flags & MF_SEPARATOR ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Configure Parlune..", "-", "Forward cycle backdrop",
                                               "Reverse cycle backdrop", "Favourites",
                                               "Add current backdrop to favourites", "Suspend auto-cycle",
                                               "Activate ScreenSaver", "-", "Parlune Help", "-", "Close"}));
    EXPECT_EQ(items[0].id, 79u);
    EXPECT_EQ(items[4].submenu, menu.favourites);
    EXPECT_EQ(items[6].flags, MF_CHECKED);
    EXPECT_EQ(items[7].flags, 0u);
    EXPECT_EQ(items[11].id, 81u);
    const auto favourites = menuItems(menu.favourites);
    ASSERT_EQ(favourites.size(), 2u);
    // Favourites are sorted without regard to case, "apple" before "Zebra". Zebra, the current
    // picture, keeps its own command id 1002 and is the one checked.
    EXPECT_EQ(favourites[0].text, "apple");
    EXPECT_EQ(favourites[0].flags, 0u);
    EXPECT_EQ(favourites[1].text, "Zebra");
    EXPECT_EQ(favourites[1].id, 1002u);
    EXPECT_EQ(favourites[1].flags, MF_CHECKED);
    destroy_tray_menu(menu);

    // No favourites: the submenu is there and empty; no pictures in the last group
    // read: the screen saver item is greyed.
    writeCatalogue({Group{"g", true, {}}});
    load_settings();
    menu = build_tray_menu();
    EXPECT_TRUE(menuItems(menu.favourites).empty());
    EXPECT_EQ(menuItems(menu.main)[7].flags, MF_GRAYED);
    destroy_tray_menu(menu);
}

TEST_F(Shell, MenuCommandsRunTheirSteps) {
    writeCatalogue({Group{"g", true, {{"/a.bmp", "a", 0x80}, {"/b.bmp", "b", 0}, {"/c.bmp", "c", 0}}}});
    createPlayerWindow();
    InstallFolder = "/opt/parlune";
    // The first forward step lands on picture 1. A forward then a reverse returns to it. Choosing
    // favourite 1 sets the favourite tray icon, and favourite 9 does not exist.
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdForward, 0);
    EXPECT_EQ(current_picture_number(), 1);
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdForward, 0);
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdReverse, 0);
    EXPECT_EQ(current_picture_number(), 1);
    player_wnd_proc(PlayerWindow, WM_COMMAND, kFavouriteCommandBase + 1, 0);
    EXPECT_EQ(TrayIconId, kIconFavourite);
    player_wnd_proc(PlayerWindow, WM_COMMAND, kFavouriteCommandBase + 9, 0);  // no such favourite
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdSuspend, 0);
    EXPECT_TRUE(Suspended);
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdHelp, 0);
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdScreenSaver, 0);
    // Only Help and the screen saver start programs: the help file from the install folder and
    // Parlune.scr from the system folder. Close shuts the player down once drain has run, and its
    // window is gone.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].program, std::string("/opt/parlune/") + kHelpFile);
    EXPECT_EQ(started[1].program, playerSystem().systemFolder() + "/Parlune.scr");
    player_wnd_proc(PlayerWindow, WM_COMMAND, kCmdClose, 0);
    drain();
    EXPECT_TRUE(player_shut_down());
    EXPECT_FALSE(IsWindow(PlayerWindow));
}

TEST_F(Shell, ShutdownRunsOnceAndClearsTheHandleAndTheIcon) {
    writeCatalogue({numberedGroup("a", 2)});
    createPlayerWindow();
    const HWND window = PlayerWindow;
    // The handle is stored under the install key so the test can watch it cleared. value starts at
    // 99 so that reading 0 proves it was written.
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key), ERROR_SUCCESS);
    const DWORD handle = window;
    RegSetValueEx(key, kParluneHandle, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&handle), 4);
    // Ending the session answers 1, removes the tray icon and writes 0 as the stored handle.
    EXPECT_EQ(player_wnd_proc(window, WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_TRUE(parlune::platform::trayIcons().empty());
    DWORD value = 99, size = 4;
    ASSERT_EQ(RegQueryValueEx(key, kParluneHandle, nullptr, reinterpret_cast<std::uint8_t*>(&value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(value, 0u);
    // The window's destruction after the session's end does not save again.
    setValue("WallPaper", "AppliedGroup", "77");
    DestroyWindow(window);
    EXPECT_EQ(readValue("WallPaper", "AppliedGroup"), "77");
}

TEST_F(Shell, MenuFontDecidesTheBanner) {
    // The default font bytes are padded with zeros to 52 bytes. With no MenuFont value the check
    // is false; the padded default makes it true.
    auto font = default_menu_font();
    std::vector<std::uint8_t> value(font.begin(), font.end());
    value.resize(52, 0);
    auto write = [](const std::vector<std::uint8_t>& bytes) {
        HKEY key = 0;
        RegCreateKeyEx(HKEY_CURRENT_USER, kWindowMetricsKey, &key);
        RegSetValueEx(key, "MenuFont", REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    };
    EXPECT_FALSE(menu_font_is_default());
    write(value);
    EXPECT_TRUE(menu_font_is_default());
    // One changed byte, or a two-byte value of another length, makes the font count as not
    // default.
    value[9] = 2;  // bold
    write(value);
    EXPECT_FALSE(menu_font_is_default());
    write({8, 0});
    EXPECT_FALSE(menu_font_is_default());
}

// Each command comes from a separate helper program beside the test executable, given the window
// handle, the code and a second value. The helper must exit with 0. Messages are then dispatched
// until a WM_KEYDOWN has been handled; GetMessage waits as long as none arrives, and drain runs
// whatever the command queued.
TEST_F(Shell, CommandsFromAnotherProgram) {
    writeCatalogue({numberedGroup("a", 4)});
    setProperty("ChangeTimer", "True");
    createPlayerWindow();
    const std::string helper = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "player_command").string();
    auto post = [&](int code, long second = 0) {
        std::vector<std::string> text{helper, std::to_string(PlayerWindow), std::to_string(code), std::to_string(second)};
        std::vector<char*> argv;
        for (auto& t : text) argv.push_back(t.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // environ passes the test's own environment on to the helper.
        ASSERT_EQ(posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        MSG message;
        while (GetMessage(&message, 0, 0, 0)) {
            DispatchMessage(&message);
            if (message.message == WM_KEYDOWN) break;
        }
        drain();
    };
    post(pcChangeNow);
    EXPECT_EQ(current_picture_number(), 1);
    EXPECT_EQ(desktopValue("WallPaper"), picturePath("a1.bmp"));
    post(pcChangeNow);
    EXPECT_EQ(desktopValue("WallPaper"), picturePath("a2.bmp"));
    post(pcSaveState);
    EXPECT_EQ(readValue("WallPaper", "AppliedPicture"), "2");
    // An unknown code such as 4711 is ignored. The saver start takes 5 as its window value, and
    // the end that follows leaves the mode again.
    post(4711);  // ignored
    post(pcScreenSaverStarted, 5);
    EXPECT_TRUE(ScreenSaverMode);
    post(pcScreenSaverEnded);
    EXPECT_FALSE(ScreenSaverMode);
}

}  // namespace
}  // namespace parlune::player::test
