// Applying a catalogue picture as wallpaper: the conversion when the desktop cannot take
// the picture as it is, then the desktop values, the system wallpaper update and the
// caption colours.
#include "catalogue/Wallpaper.h"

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
#include "platform/desktop/WallpaperValues.h"
#include "platform/log/Log.h"
#include "platform/system/FileStamp.h"
#include "platform/system/ReadableFile.h"
#include "toolkit/app/Forms.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

// "\Control Panel\Desktop", from the hive's top as WriteRegString takes it.
const std::string kDesktopKeyFromTop = std::string("\\") + kDesktopKey;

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

// The last three characters of the name, upper-cased, are "BMP".
bool namesPlainBitmap(const std::string& file) {
    return file.size() >= 3 && UpperCase(file.substr(file.size() - 3)) == "BMP";
}

}  // namespace

bool ApplyWallpaper(const std::string& file) {
    // No picture at all (nothing selected) is not worth a line.
    if (file.empty()) return false;
    if (const auto problem = parlune::platform::whyNotReadableFile(file)) {
        parlune::log::warn("Cannot show \"{}\": {}", file, *problem);
        return false;
    }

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
        const auto before = parlune::platform::fileStamp(converted);
        if (!RunConvert(effects, file, converted, Screen->Width(), Screen->Height(), Settings.ResampleImage ? 1 : 0,
                        true))
            return false;
        const auto after = parlune::platform::fileStamp(converted);
        if (!after || after->size == 0 || after == before) return false;
        wallpaper = converted;
    }

    const auto before = parlune::platform::readWallpaperValues();
    if (const auto style = desktopStyleOf(placement)) {
        WriteRegString(kDesktopKeyFromTop, kWallPaperStyleValue, style->style);
        WriteRegString(kDesktopKeyFromTop, kTileWallPaperValue, style->tile);
    }
    WriteRegString(kDesktopKeyFromTop, kWallPaperValue, wallpaper);
    const UINT update = Settings.FastWallpaperChange ? SPIF_SENDWININICHANGE : SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE;
    if (!SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, wallpaper.data(), update)) {
        // The desktop keeps the picture it had: its values must keep naming it.
        parlune::platform::restoreRefusedWallpaper(before, wallpaper);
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
