// The wallpaper update and the desktop colour over the registry's desktop values.
#include "platform/desktop/Desktop.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/desktop/DesktopLog.h"
#include "platform/desktop/RootWindow.h"
#include "platform/desktop/WallpaperLayout.h"
#include "platform/dib/DibFile.h"
#include "platform/registry/Registry.h"

namespace parlune::platform {

namespace {

std::optional<WallpaperCall> g_lastCall;  // what lastWallpaperCall reports
unsigned g_callCount = 0;

// A text value below HKEY_CURRENT_USER; empty when the key or value is absent or not text.
std::string readUserText(const std::string& key, const std::string& name) {
    HKEY handle = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
    std::string text;
    if (RegQueryText(handle, name, text) != ERROR_SUCCESS) text.clear();
    RegCloseKey(handle);
    return text;
}

void writeUserText(const std::string& key, const std::string& name, const std::string& text) {
    HKEY handle = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, key, &handle) != ERROR_SUCCESS) return;
    RegSetText(handle, name, text);
    RegCloseKey(handle);
}

// The largest file read as a wallpaper: more than the biggest bitmap the reader accepts.
constexpr std::uintmax_t kMaxWallpaperFileBytes = std::uintmax_t {1} << 31;

// The bitmap in the file, or nothing when it cannot be read as one (the log says why).
std::shared_ptr<const Dib> readWallpaper(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logDesktopProblem("the wallpaper " + file + " cannot be opened");
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxWallpaperFileBytes) {
        logDesktopProblem("the wallpaper " + file + " is empty or too large to be a bitmap");
        return nullptr;
    }
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        logDesktopProblem("the wallpaper " + file + " cannot be read");
        return nullptr;
    }
    try {
        return std::make_shared<const Dib>(readDibFile(bytes));
    } catch (const DibFileError&) {
        logDesktopProblem("the wallpaper " + file + " is not a readable bitmap");
        return nullptr;
    }
}

}  // namespace

std::optional<WallpaperCall> lastWallpaperCall() { return g_lastCall; }
unsigned wallpaperCallCount() { return g_callCount; }

}  // namespace parlune::platform

BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, void* param, UINT winIni) {
    using namespace parlune::platform;
    if (action != SPI_SETDESKWALLPAPER) return FALSE;
    const std::string file = param ? static_cast<const char*>(param) : "";

    WallpaperCall call;
    call.file = file;
    call.flags = winIni;
    call.desktop = currentDesktop();
    ++g_callCount;
    g_lastCall = call;

    // Nothing is shown, and nothing stored, unless the file is a bitmap we can draw.
    auto picture = std::make_shared<const Dib>();
    if (!file.empty()) {
        picture = readWallpaper(file);
        if (!picture) return FALSE;
    }
    if (winIni & SPIF_UPDATEINIFILE) writeUserText(kDesktopKey, kWallPaperValue, file);

    const WallpaperPlacement placement = placementFromDesktopValues(
        readUserText(kDesktopKey, kWallPaperStyleValue), readUserText(kDesktopKey, kTileWallPaperValue));
    const std::uint32_t background = colorRefToRgb(GetSysColor(COLOR_BACKGROUND));
    if (call.desktop != DesktopKind::RootWindow) {
        handToDesktop(DesktopJob{call.desktop, file, placement, picture, background}, kDesktopGrace);
        return TRUE;
    }
    const RootPaint painted = paintRootWindow(*picture, placement, background);
    g_lastCall->shownOnDisplay = painted == RootPaint::Shown;
    if (painted == RootPaint::Failed) logDesktopProblem("drawing the wallpaper on the X root window failed");
    if (painted == RootPaint::NoDisplay && !file.empty())
        logDesktopProblem("no X display and no desktop with its own wallpaper (XDG_CURRENT_DESKTOP): the wallpaper is not shown");
    return painted == RootPaint::Failed ? FALSE : TRUE;
}

DWORD GetSysColor(int index) {
    if (index != COLOR_BACKGROUND) return 0;
    // "R G B", each 0..255, as the desktop's colour settings store it.
    const std::string text = parlune::platform::readUserText(kColorsKey, kBackgroundValue);
    std::istringstream in(text);
    int parts[3];
    for (int& part : parts) {
        if (!(in >> part) || part < 0 || part > 255) return 0;
    }
    std::string rest;
    if (in >> rest) return 0;
    return static_cast<DWORD>(parts[0]) | (static_cast<DWORD>(parts[1]) << 8) | (static_cast<DWORD>(parts[2]) << 16);
}
