// Applying a catalogue picture as wallpaper: the conversion when the desktop cannot take
// the picture as it is, then the desktop values, the system wallpaper update and the
// caption colours.
#include "catalogue/Wallpaper.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/ConvertRequest.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SystemFolders.h"
#include "platform/desktop/Desktop.h"
#include "platform/log/Log.h"
#include "toolkit/app/Forms.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

// "\Control Panel\Desktop", from the hive's top as WriteRegString takes it.
const std::string kDesktopKeyFromTop = std::string("\\") + kDesktopKey;

// What identifies one version of a file: a rewrite or a replacement changes it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStamp {info.st_dev, info.st_ino, info.st_size,
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// The desktop values of a placement; placements 4 to 7 write none.
struct DesktopStyle {
    const char* style;
    const char* tile;
};
std::optional<DesktopStyle> desktopStyleOf(TDisplayMethod placement) {
    switch (placement) {
    case dmCentre: return DesktopStyle {"0", "0"};
    case dmTile: return DesktopStyle {"0", "1"};
    case dmStretch: return DesktopStyle {"2", "0"};
    case dmRatioStretch: return DesktopStyle {"0", "0"};  // the converter fitted it; the desktop centres it
    }
    return std::nullopt;
}

// The hour-glass over the program while the wallpaper is being made; the default cursor
// comes back however the work ends.
class HourGlass {
public:
    HourGlass() { Screen->SetCursor(crHourGlass); }
    ~HourGlass() { Screen->SetCursor(crDefault); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

// A desktop value a wallpaper change replaces, as it was: its text, or absent. A value of
// another type (not one this program writes) is left alone.
struct SavedDesktopValue {
    const char* name;
    bool leaveAlone = false;
    std::optional<std::string> text;
};
using DesktopValues = std::array<SavedDesktopValue, 3>;

DesktopValues readDesktopValues() {
    DesktopValues values {
        {{kWallPaperValue, false, {}}, {kWallPaperStyleValue, false, {}}, {kTileWallPaperValue, false, {}}}};
    TRegistry& registry = *SettingsRegistry;
    if (!registry.OpenKey(kDesktopKeyFromTop, false)) return values;
    for (SavedDesktopValue& value : values) {
        if (!registry.ValueExists(value.name)) continue;
        const TRegDataType type = registry.GetDataType(value.name);
        if (type == TRegDataType::rdString || type == TRegDataType::rdExpandString)
            value.text = registry.ReadString(value.name);
        else
            value.leaveAlone = true;
    }
    return values;
}

void restoreDesktopValues(const DesktopValues& values) {
    for (const SavedDesktopValue& value : values) {
        if (value.leaveAlone) continue;
        if (value.text)
            WriteRegString(kDesktopKeyFromTop, value.name, *value.text);
        else if (SettingsRegistry->OpenKey(kDesktopKeyFromTop, false))
            SettingsRegistry->DeleteValue(value.name);
    }
}

// The last three characters of the name, upper-cased, are "BMP".
bool namesPlainBitmap(const std::string& file) {
    return file.size() >= 3 && UpperCase(file.substr(file.size() - 3)) == "BMP";
}

}  // namespace

bool ApplyWallpaper(const std::string& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(file, error)) return false;

    Variant flags;
    GetCatalogueField(cfFlags, CatalogueState.CurrentPicture + 1, CatalogueState.CurrentGroup, flags);
    const TDisplayMethod method = flags.isInteger() ? flags.asInteger() : 0;
    const TDisplayMethod placement = placementOf(method);
    const int effects = (method & dmEffectMask) | (placement == dmRatioStretch ? 1 : 0);

    // Convert first: when the converter leaves no new picture behind, the desktop and the
    // applied numbers stay as they were rather than naming a stale or missing file.
    std::string wallpaper = file;
    std::optional<HourGlass> hourGlass;
    hourGlass.emplace();
    if (!namesPlainBitmap(file) || effects != 0) {
        const std::string converted = WindowsDirectory() + kConvertedWallpaperName;
        const std::optional<FileStamp> before = stampOf(converted);
        if (!RunConvert(effects, file, converted, Screen->Width(), Screen->Height(), Settings.ResampleImage ? 1 : 0,
                        true))
            return false;
        const std::optional<FileStamp> after = stampOf(converted);
        if (!after || after->size == 0 || after == before) return false;
        wallpaper = converted;
    }

    const DesktopValues before = readDesktopValues();
    if (const auto style = desktopStyleOf(placement)) {
        WriteRegString(kDesktopKeyFromTop, kWallPaperStyleValue, style->style);
        WriteRegString(kDesktopKeyFromTop, kTileWallPaperValue, style->tile);
    }
    WriteRegString(kDesktopKeyFromTop, kWallPaperValue, wallpaper);
    const UINT update = Settings.FastWallpaperChange ? SPIF_SENDWININICHANGE : SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE;
    if (!SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, wallpaper.data(), update)) {
        // The desktop keeps the picture it had: its values must keep naming it.
        restoreDesktopValues(before);
        parlune::log::warn("Cannot show \"{}\" as the wallpaper: the desktop could not read it (an empty or "
                           "damaged picture?); the wallpaper stays as it was",
                           wallpaper);
        return false;
    }
    CatalogueState.AppliedPicture = CatalogueState.CurrentPicture;
    CatalogueState.AppliedGroup = CatalogueState.CurrentGroup;
    hourGlass.reset();

    // Twice in a row, as this program always has; a second pass changes nothing.
    ApplyDesktopTextColours();
    ApplyDesktopTextColours();
    return true;
}
