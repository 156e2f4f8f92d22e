// The player's window, commands and program flow.
#include "player/PlayerShell.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalogue/Catalogue.h"
#include "platform/log/Log.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/system/Instance.h"
#include "platform/system/ProgramNames.h"
#include "platform/tray/Tray.h"
#include "player/Cycling.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"
#include "player/PlayerTray.h"
#include "player/PlayerWallpaper.h"

namespace parlune::player {
namespace {

void write_player_handle(HWND window) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key) != ERROR_SUCCESS) return;
    const DWORD value = window;
    RegSetValueEx(key, kParluneHandle, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&value), sizeof value);
    RegCloseKey(key);
}

bool read_installed_dir(std::string& folder) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    // Not the settings' value limit: any folder the installer can record must be read.
    const LONG result = RegQueryText(key, kInstalledDir, folder, parlune::names::kLongestInstalledDir);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return false;
    // The install folder is kept without a trailing separator.
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return true;
}

// The desktop session can end by taking the X server away; the X libraries then end the
// program with exit() from inside the loop. What must not be lost is saved on the way
// out; the tray and the display are gone by then and are left alone.
void save_at_exit() {
    if (PlayerShutDown || !PlayerWindow) return;
    PlayerShutDown = true;
    // An exception out of an exit handler would end the program by abort.
    parlune::log::guarded("Saving the player's state at exit", save_state);
    parlune::log::guarded("Clearing the player's handle at exit", [] { write_player_handle(0); });
}

// The configuration program is let go once it has ended, and so reaped then: not when
// its command 41 arrives, which it posts just before its end.
void forget_ended_configuration() {
    if (ConfigurationProcess && !playerSystem().programEnded(ConfigurationProcess)) return;
    if (ConfigurationProcess) playerSystem().forgetProgram(ConfigurationProcess);
    ConfigurationProcess = 0;
    KillTimer(PlayerWindow, kConfigurationWatchTimerId);
}

void check_configuration() {
    if (ConfigurationRunning && playerSystem().programEnded(ConfigurationProcess)) {
        // A configuration program that ended without saying so counts as having said it.
        configuration_ended();
        return;
    }
    if (!ConfigurationRunning) forget_ended_configuration();
}

}  // namespace

bool player_shut_down() { return PlayerShutDown; }

void on_create(HWND window) {
    PlayerWindow = window;
    // Each step on its own: a load that fails still leaves a player the user can reach
    // through its tray icon.
    parlune::log::guarded("Loading the settings", load_settings);
    parlune::log::guarded("Adding the tray icon", add_tray_icon);
    parlune::log::guarded("The start-up change", [] {
        if (isTrue(Settings.StartUpChange))
            change_now();
        else
            apply_desktop_text_colours();
    });
}

void configuration_ended() {
    ConfigurationRunning = false;
    // Still ending, it stays watched until it has ended.
    forget_ended_configuration();
    load_settings();
    PlayerGroup = ResumeGroup;
    PlayerPicture = ResumePicture;
}

void screen_saver_start() {
    load_screen_saver_settings();
    kill_change_timer();
    Countdown = Settings.ScreenSaverCycleInterval;
    start_change_timer(kSecondMs);
    SavedHistoryCount = HistoryCount;
    std::copy_n(CycleHistory.begin(), HistoryCount + 1, SavedHistory.begin());
    ScreenSaverMode = true;
    change_now();
}

void screen_saver_stop() {
    kill_change_timer();
    Countdown = Settings.ChangeInterval;
    HistoryCount = SavedHistoryCount;
    std::copy_n(SavedHistory.begin(), SavedHistoryCount + 1, CycleHistory.begin());
    // The catalogue may have changed meanwhile.
    trim_history();
    if (!Suspended && !ConfigurationRunning && isTrue(Settings.ChangeTimer) && TotalPictures != 0)
        start_change_timer(playerSystem().minuteMs());
    ScreenSaverMode = false;
}

void on_private_key(WPARAM code, LPARAM second) {
    switch (code) {
        case pcApplyPicture:
            apply_wallpaper();
            break;
        case pcConfigurationEnded:
            configuration_ended();
            break;
        case pcChangeNow:
            restart_change_timer();
            change_now();
            break;
        case pcScreenSaverStarted:
            ScreenSaverWindow = static_cast<HWND>(second);
            // A second start only tells the player the saver's new window.
            if (!ScreenSaverMode) screen_saver_start();
            break;
        case pcScreenSaverEnded:
            if (ScreenSaverMode) screen_saver_stop();
            break;
        case pcReloadSettings:
            load_settings();
            break;
        case pcSaveState:
            save_state();
            break;
        default:
            break;
    }
}

void start_configuration() {
    // One configuration program at a time: a second start would refuse itself, and its
    // end would be taken for the first one's.
    if (ConfigurationRunning && !playerSystem().programEnded(ConfigurationProcess)) return;
    save_state();
    const std::uint64_t process = playerSystem().startProgram(InstallFolder + "/" + parlune::names::kConfigurationProgram,
                                                              {names::kConfigArgument, std::to_string(PlayerWindow)});
    if (process == 0) return;
    if (ConfigurationProcess) playerSystem().forgetProgram(ConfigurationProcess);
    ConfigurationRunning = true;
    ConfigurationProcess = process;
    unregister_hot_keys();
    if (!ScreenSaverMode) kill_change_timer();
    SetTimer(PlayerWindow, kConfigurationWatchTimerId, kSecondMs, nullptr);
}

void add_current_to_favourites() {
    if (Settings.NumberOfGroups == 0) return;
    const int n = group_picture_count(PlayerGroup);
    LastPictureCount = n;
    if (n == 0 || PlayerPicture < 1 || PlayerPicture > n || FavouriteCount > 500) return;
    for (std::int32_t p = 1; p <= FavouriteCount; ++p) {
        const FavouriteEntry& entry = FavouriteTable[static_cast<std::size_t>(p)];
        if (entry.group == PlayerGroup && entry.picture == PlayerPicture) return;
    }
    PictureRecord* record = picture_record(PlayerGroup, PlayerPicture + 1);
    if (!record) return;
    FavouriteTable[static_cast<std::size_t>(++FavouriteCount)] = {PlayerGroup, PlayerPicture};
    record->Flags |= 0x80;
    AddedFavourites.push_back({PlayerGroup, PlayerPicture, record->Text});
    sort_favourites();
}

void save_state() {
    RegistryBatch batch;
    save_setting_string(names::kData, names::kNumberCycled, std::to_string(HistoryCount));
    for (std::int32_t i = 1; i <= HistoryCount; ++i)
        save_setting_string(names::kData, names::kCycleHistoryPrefix + std::to_string(i),
                            std::to_string(CycleHistory[static_cast<std::size_t>(i)]));
    save_setting_string(names::kWallPaper, names::kAppliedGroup, std::to_string(PlayerGroup));
    save_setting_string(names::kWallPaper, names::kAppliedPicture, std::to_string(PlayerPicture));
    // Only the marks the player set itself go back, and only onto the same file: the
    // configuration program may have moved, removed or changed pictures meanwhile.
    for (const AddedFavourite& added : AddedFavourites) {
        const std::string section = names::kGroupSectionPrefix + std::to_string(added.group);
        const std::string suffix = std::to_string(added.picture);
        if (added.picture > get_setting_int(section, names::kNumberOfPictures)) continue;
        std::string path;
        get_setting_string(path, section, names::kPictureName + suffix);
        if (cut_text(path, kMaxPathLength) != added.path) continue;
        const std::int32_t method = get_setting_int(section, names::kDisplayMethod + suffix);
        save_setting_string(section, names::kDisplayMethod + suffix, std::to_string(method | 0x80));
    }
    AddedFavourites.clear();
    batch.commit();
}

void shutdown_player() {
    if (PlayerShutDown) return;
    PlayerShutDown = true;
    // Every step runs whatever the one before did: the program must end, and its handle
    // and tray icon must go, even when saving fails.
    parlune::log::guarded("Saving the player's state", save_state);
    parlune::log::guarded("Releasing the hot keys", unregister_hot_keys);
    parlune::log::guarded("Stopping the timers", [] {
        kill_change_timer();
        KillTimer(PlayerWindow, kConfigurationWatchTimerId);
        forget_converter();
    });
    parlune::log::guarded("Freeing the catalogue", free_picture_table);
    parlune::log::guarded("Removing the tray icon", remove_tray_icon);
    parlune::log::guarded("Clearing the player's handle", [] { write_player_handle(0); });
    PostQuitMessage(0);
}

void on_command(int id) {
    switch (id) {
        case kCmdConfigure:
            start_configuration();
            break;
        case kCmdForward:
            restart_change_timer();
            change_now();
            break;
        case kCmdReverse:
            restart_change_timer();
            reverse_cycle();
            break;
        case kCmdAddFavourite:
            add_current_to_favourites();
            break;
        case kCmdSuspend:
            toggle_suspend();
            break;
        case kCmdScreenSaver:
            playerSystem().openDocument(playerSystem().systemFolder() + "/" + kScreenSaverFile, "");
            break;
        case kCmdHelp:
            playerSystem().openDocument(InstallFolder + "/" + kHelpFile, InstallFolder);
            break;
        case kCmdClose:
            PostMessage(PlayerWindow, WM_CLOSE, 0, 0);
            break;
        default:
            if (id > kFavouriteCommandBase) select_favourite(id);
            break;
    }
}

void on_tray_notify(LPARAM mouseMessage) {
    if (FindWindow(kConfigurationClass, kConfigurationTitle) != 0) return;
    if (mouseMessage == WM_LBUTTONDOWN)
        start_configuration();
    else if (mouseMessage == WM_RBUTTONDOWN)
        show_tray_menu();
}

LRESULT player_wnd_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Whatever reaches the player, a failure of one command must not end it unsaved.
    try {
        return handle_message(window, message, wParam, lParam);
    } catch (...) {
        parlune::log::logCurrentException("The player's command");
        return message == WM_QUERYENDSESSION ? 1 : 0;
    }
}

LRESULT handle_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            on_create(window);
            return 0;
        case WM_DESTROY:
            shutdown_player();
            return 0;
        case WM_QUERYENDSESSION:
            shutdown_player();
            return 1;
        case WM_KEYDOWN:
            on_private_key(wParam, lParam);
            return 0;
        case WM_COMMAND:
            on_command(static_cast<int>(wParam & 0xFFFF));
            return 0;
        case WM_TIMER:
            if (wParam == kConfigurationWatchTimerId)
                check_configuration();
            else if (wParam == kConverterWatchTimerId)
                check_converter();
            else
                on_timer();
            return 0;
        case WM_HOTKEY:
            on_hotkey(static_cast<int>(wParam));
            return 0;
        case WM_USER:
            on_tray_notify(lParam);
            return 0;
        case kConverterEndedMessage:
            converter_ended(static_cast<std::uint64_t>(wParam));
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

int WinMain() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = player_wnd_proc;
    windowClass.lpszClassName = kPlayerClass;
    RegisterClass(&windowClass);
    // One player per user: the lock closes the gap between looking for the window and
    // making it, in which two starts would both carry on. A second start ends silently;
    // a lock that cannot be had at all (a data folder that cannot be written) is no second
    // start, and the user must learn why no player runs.
    const auto marker = parlune::platform::openInstanceMarker(kPlayerClass);
    if (marker.handle == 0) {
        parlune::log::error("The player cannot start, as its instance lock cannot be taken: {}", marker.failure);
        return 1;
    }
    const HANDLE instance = marker.handle;
    if (marker.heldElsewhere || FindWindow(kPlayerClass, nullptr) != 0) {
        CloseHandle(instance);
        return 0;
    }
    clear_picture_table();
    if (!read_installed_dir(InstallFolder)) {
        // A failed start like the others: the user is told, and the log and the exit status
        // say why no player runs.
        parlune::log::error("The player cannot start, as no install folder is recorded (\"{}\" under \"{}\"); "
                            "parlune-install-here or the installer records it",
                            kInstalledDir, kInstallKey);
        MessageBox(0, kMissingInstallMessage, kPlayerTitle, MB_OK);
        CloseHandle(instance);
        return 1;
    }
    const HWND window = CreateWindow(kPlayerClass, kPlayerTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    write_player_handle(window);
    // Registered once the stores it needs exist, so it runs before they are torn down.
    if (window) std::atexit(save_at_exit);
    const int code = window ? parlune::platform::loopHost().run() : 0;
    CloseHandle(instance);
    return code;
}

}  // namespace parlune::player
