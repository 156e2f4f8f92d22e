// Player wallpaper application and the converter request.
#include "player/PlayerWallpaper.h"

#include <optional>
#include <vector>

#include "catalogue/ConvertRequest.h"
#include "catalogue/Wallpaper.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/WallpaperValues.h"
#include "platform/log/Log.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/system/FileStamp.h"
#include "platform/system/Processes.h"
#include "platform/system/ReadableFile.h"
#include "platform/system/ProgramNames.h"
#include "platform/text/AsciiCase.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"
#include "player/PlayerTray.h"

namespace parlune::player {
namespace {

// While a conversion is awaited: the converter's output file as it was when the request
// was made (nothing when there was none), so that an answer without a new file (a picture
// the converter could not read) is not applied; and what the log needs to tell of a
// converter that does not answer.
struct AwaitedConversion {
    std::optional<parlune::platform::FileStamp> outputBefore;
    std::string source;
    std::uint64_t converter = 0;   // its token
    std::int64_t startedAt = 0;    // nowSeconds at the start
    bool toldSlow = false;
    std::optional<std::string> endedWithoutAnswer;  // how it ended, until the log has it
};
std::optional<AwaitedConversion> PendingConversion;

void restore_tray_icon() { set_tray_icon(Suspended ? kIconSuspended : kIconNormal); }

}  // namespace

void forget_pending_conversion() { PendingConversion.reset(); }

std::string converted_wallpaper_path() { return playerSystem().windowsFolder() + "/" + kConvertedWallpaperName; }

bool is_bmp_path(const std::string& path) {
    return path.size() >= 4 && parlune::platform::asciiSameText(std::string_view(path).substr(path.size() - 4), ".bmp");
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
    namespace R = ConvertRequest;
    const int filter = isTrue(Settings.ResampleImage) ? Settings.ResampleFilterType : 0;
    const std::string output = converted_wallpaper_path();
    bool written = false;
    {
        // One commit: the converter, and the configuration program sharing the slot,
        // never read half a request.
        RegistryBatch batch;
        save_setting_string(R::kSection, R::kEffectType, std::to_string(effect));
        save_setting_string(R::kSection, R::kFromFileName, source);
        save_setting_string(R::kSection, R::kToFileName, output);
        save_setting_string(R::kSection, R::kNewWidth, "0");
        save_setting_string(R::kSection, R::kNewHeight, "0");
        save_setting_string(R::kSection, R::kFilterType, std::to_string(filter));
        save_setting_string(R::kSection, R::kMaintainAspectRatio, "1");
        save_setting_string(R::kSection, R::kBitMapObjectHandle, std::to_string(PlayerWindow));
        written = batch.commit() == ERROR_SUCCESS;
    }
    forget_converter();
    if (!written) {
        // A converter started now would serve whatever request the slot still holds, and
        // could answer with another picture.
        parlune::log::error("Cannot ask the converter for \"{}\": the request cannot be written to the registry",
                            source);
        PendingConversion.reset();
        restore_tray_icon();
        return output;
    }
    PendingConversion.emplace();
    PendingConversion->outputBefore = parlune::platform::fileStamp(output);
    const std::uint64_t started = playerSystem().startProgram(InstallFolder + "/" + parlune::names::kConverterProgram, {});
    if (started == 0) {
        // Nothing will answer: the step's icon goes back at once.
        PendingConversion.reset();
        restore_tray_icon();
        return output;
    }
    PendingConversion->source = source;
    PendingConversion->converter = started;
    PendingConversion->startedAt = playerSystem().nowSeconds();
    // Watched until it ends, so it is reaped at once rather than left a zombie.
    ConverterProcess = started;
    SetTimer(PlayerWindow, kConverterWatchTimerId, kConverterWatchMs, nullptr);
    return output;
}

void check_converter() {
    const bool awaited = ConverterProcess && PendingConversion && PendingConversion->converter == ConverterProcess;
    if (ConverterProcess && !playerSystem().programEnded(ConverterProcess)) {
        // A converter that takes very long is worth one line: while it runs, no step of
        // the cycle starts another conversion.
        if (awaited && !PendingConversion->toldSlow &&
            playerSystem().nowSeconds() - PendingConversion->startedAt >= kConverterSlowAfter.count()) {
            PendingConversion->toldSlow = true;
            parlune::log::warn(kConverterSlowLog, kConverterSlowAfter.count(), PendingConversion->source);
        }
        return;
    }
    if (awaited) {
        const auto code = playerSystem().programExitCode(ConverterProcess);
        PendingConversion->endedWithoutAnswer = parlune::platform::describeExitCode(code.value_or(255));
        // Whether it answered shows only once what it posted before its end has been
        // served: a look at the queue takes in every message waiting for this program, and
        // the verdict is queued behind them.
        MSG waiting;
        PeekMessage(&waiting, 0, 0, 0, PM_NOREMOVE);
        PostMessage(PlayerWindow, kConverterEndedMessage, static_cast<WPARAM>(ConverterProcess), 0);
    }
    forget_converter();
}

void converter_ended(std::uint64_t converter) {
    // Answered meanwhile (command 40 took the conversion), or another conversion since.
    if (!PendingConversion || PendingConversion->converter != converter || !PendingConversion->endedWithoutAnswer)
        return;
    parlune::log::error(kConverterEndedLog, *PendingConversion->endedWithoutAnswer, PendingConversion->source);
    PendingConversion->endedWithoutAnswer.reset();
}

void forget_converter() {
    // A converter still running when it is let go is reaped by the process layer later.
    if (ConverterProcess) playerSystem().forgetProgram(ConverterProcess);
    ConverterProcess = 0;
    KillTimer(PlayerWindow, kConverterWatchTimerId);
}

void write_desktop_value(const std::string& name, const std::string& text) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kDesktopKey, &key) != ERROR_SUCCESS) return;
    RegSetText(key, name, text);
    RegCloseKey(key);
}

void apply_wallpaper() {
    // A conversion that wrote no new file has nothing to show (the converter logged why).
    bool fresh = true;
    if (PendingConversion) {
        const auto now = parlune::platform::fileStamp(PreparedFile);
        fresh = now && now != PendingConversion->outputBefore;
        PendingConversion.reset();
    }
    // A file that is not there (moved or deleted since it was catalogued) or cannot be
    // read changes nothing: the desktop values would name a picture the desktop does not
    // show.
    const auto problem = fresh ? parlune::platform::whyNotReadableFile(PreparedFile) : std::nullopt;
    if (!fresh || problem) {
        if (problem) parlune::log::warn("Cannot show \"{}\": {}", PreparedFile, *problem);
        restore_tray_icon();
        return;
    }
    if (!ScreenSaverMode) {
        const auto before = parlune::platform::readWallpaperValues();
        write_desktop_value(kWallPaperValue, PreparedFile);
        if (const PictureRecord* record = picture_record(PlayerGroup, PlayerPicture + 1)) PreparedMethod = record->Flags;
        switch (PreparedMethod & 7) {
            case 0:
            case 3:
                write_desktop_value(kWallPaperStyleValue, "0");
                write_desktop_value(kTileWallPaperValue, "0");
                break;
            case 1:
                write_desktop_value(kWallPaperStyleValue, "0");
                write_desktop_value(kTileWallPaperValue, "1");
                break;
            case 2:
                write_desktop_value(kWallPaperStyleValue, "2");
                write_desktop_value(kTileWallPaperValue, "0");
                break;
            default:
                break;
        }
        const unsigned flags = isTrue(Settings.FastWallPaperChange) ? SPIF_SENDWININICHANGE
                                                                    : SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE;
        if (!playerSystem().setDeskWallpaper(PreparedFile, flags)) {
            // The desktop still shows the picture before: its values must say so.
            parlune::platform::restoreRefusedWallpaper(before, PreparedFile);
            restore_tray_icon();
            return;
        }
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
    // Unlike the configuration program, only "True" and "False" exactly set a background.
    const std::string& transparent = Settings.TransparentDesktopText;
    parlune::platform::DesktopCaptionColours colours;
    if (transparent == "True") colours.backgroundBefore = CLR_NONE;
    colours.text = static_cast<std::uint32_t>(Settings.DesktopTextForeColour);
    if (transparent == "False") colours.backgroundAfter = static_cast<std::uint32_t>(Settings.DesktopTextBackgroundColour);
    parlune::platform::setDesktopCaptionColours(colours);
}

}  // namespace parlune::player
