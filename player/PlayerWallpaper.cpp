// Player wallpaper application and the converter request.
#include "player/PlayerWallpaper.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "catalogue/Wallpaper.h"
#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"
#include "platform/system/ProgramNames.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"
#include "player/PlayerTray.h"

namespace parlune::player {
namespace {

// What the converter's output file looked like when the request was made, so that an
// answer without a new file (a picture the converter could not read) is not applied.
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> PendingConversion;

FileStamp stampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error) return stamp;
    stamp.size = std::filesystem::file_size(path, error);
    stamp.exists = !error;
    return stamp;
}

void restore_tray_icon() { set_tray_icon(Suspended ? kIconSuspended : kIconNormal); }

}  // namespace

void forget_pending_conversion() { PendingConversion.reset(); }

std::string converted_wallpaper_path() { return playerSystem().windowsFolder() + "/" + kConvertedWallpaperName; }

bool is_bmp_path(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return tail == ".bmp";
}

void prepare_picture() {
    const PictureRecord* record = picture_record(PlayerGroup, PlayerPicture + 1);
    if (!record || PlayerPicture < 1 || PlayerPicture > group_picture_count(PlayerGroup)) return;
    PreparedFile = record->Text;
    PreparedMethod = record->Flags;
    const int effect = (PreparedMethod & 0x38) + ((PreparedMethod & 7) == 3 ? 1 : 0);
    if (is_bmp_path(PreparedFile) && effect == 0) {
        PendingConversion.reset();
        PostMessage(PlayerWindow, WM_KEYDOWN, pcApplyPicture, pcApplyPicture);
        return;
    }
    PreparedFile = run_converter(PreparedFile, effect);
}

std::string run_converter(const std::string& source, int effect) {
    const int filter = isTrue(Settings.ResampleImage) ? Settings.ResampleFilterType : 0;
    const std::string output = converted_wallpaper_path();
    save_setting_string("Data", "EffectType", std::to_string(effect));
    save_setting_string("Data", "FromFilename", source);
    save_setting_string("Data", "ToFileName", output);
    save_setting_string("Data", "NewWidth", "0");
    save_setting_string("Data", "NewHeight", "0");
    save_setting_string("Data", "FilterType", std::to_string(filter));
    save_setting_string("Data", "MaintainAspectRatio", "1");
    save_setting_string("Data", "BitMapObjectHandle", std::to_string(PlayerWindow));
    PendingConversion = stampOf(output);
    const std::uint64_t started = playerSystem().startProgram(InstallFolder + "/" + parlune::names::kConverterProgram, {});
    playerSystem().forgetProgram(started);
    if (started == 0) {
        // Nothing will answer: the step's icon goes back at once.
        PendingConversion.reset();
        restore_tray_icon();
    }
    return output;
}

void write_desktop_value(const std::string& name, const std::string& text) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kDesktopKey, &key) != ERROR_SUCCESS) return;
    RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

void apply_wallpaper() {
    // A conversion that wrote no new file has nothing to show.
    bool fresh = true;
    if (PendingConversion) {
        fresh = stampOf(PreparedFile).exists && !(stampOf(PreparedFile) == *PendingConversion);
        PendingConversion.reset();
    }
    // A file that is not there (moved or deleted since it was catalogued) changes
    // nothing: the desktop values would name a picture the desktop does not show.
    std::error_code error;
    if (!fresh || !std::filesystem::is_regular_file(PreparedFile, error)) {
        restore_tray_icon();
        return;
    }
    if (!ScreenSaverMode) {
        write_desktop_value("WallPaper", PreparedFile);
        if (const PictureRecord* record = picture_record(PlayerGroup, PlayerPicture + 1)) PreparedMethod = record->Flags;
        switch (PreparedMethod & 7) {
            case 0:
            case 3:
                write_desktop_value("WallPaperStyle", "0");
                write_desktop_value("TileWallPaper", "0");
                break;
            case 1:
                write_desktop_value("WallPaperStyle", "0");
                write_desktop_value("TileWallPaper", "1");
                break;
            case 2:
                write_desktop_value("WallPaperStyle", "2");
                write_desktop_value("TileWallPaper", "0");
                break;
            default:
                break;
        }
        const unsigned flags = isTrue(Settings.FastWallPaperChange) ? SPIF_SENDWININICHANGE
                                                                    : SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE;
        playerSystem().setDeskWallpaper(PreparedFile, flags);
    }
    restore_tray_icon();
    if (ScreenSaverMode) {
        save_setting_string(names::kScreenSaver, names::kScreenSaverFilename, PreparedFile);
        save_setting_string(names::kScreenSaver, names::kScreenSaverDisplayType, std::to_string(PreparedMethod & 7));
        PostMessage(ScreenSaverWindow, WM_KEYDOWN, pcChangeNow, pcChangeNow);
        return;
    }
    apply_desktop_text_colours();
}

void apply_desktop_text_colours() {
    const HWND progman = FindWindow(kDesktopShellClass, kDesktopShellTitle);
    const HWND view = progman ? FindWindowEx(progman, 0, kDesktopViewClass, "") : 0;
    const HWND list = view ? FindWindowEx(view, 0, kDesktopListClass, "") : 0;
    if (!list) return;
    const std::string& transparent = Settings.TransparentDesktopText;
    if (transparent == "True") SendMessage(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(CLR_NONE));
    SendMessage(list, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(static_cast<std::uint32_t>(Settings.DesktopTextForeColour)));
    if (transparent == "False")
        SendMessage(list, LVM_SETTEXTBKCOLOR, 0,
                    static_cast<LPARAM>(static_cast<std::uint32_t>(Settings.DesktopTextBackgroundColour)));
    SendMessage(list, LVM_REDRAWITEMS, 0, 255);
}

}  // namespace parlune::player
