// The desktop icon captions' colours, sent to the desktop's icon list view. Where the
// desktop has no such window the look-up finds nothing and nothing is sent.
#include "catalogue/Settings.h"
#include "catalogue/Wallpaper.h"
#include "platform/desktop/Desktop.h"

namespace {

// The shell window's view's list, or 0 when any window of the chain is missing.
HWND desktopIconList() {
    const HWND shell = FindWindow(kDesktopShellClass, kDesktopShellTitle);
    if (shell == 0) return 0;
    const HWND view = FindWindowEx(shell, 0, kDesktopViewClass, "");
    if (view == 0) return 0;
    return FindWindowEx(view, 0, kDesktopListClass, "");
}

LPARAM colourParam(std::uint32_t colour) { return static_cast<LPARAM>(colour); }

}  // namespace

void ApplyDesktopTextColours() {
    const HWND list = desktopIconList();
    if (Settings.TransparentDesktopText) SendMessage(list, LVM_SETTEXTBKCOLOR, 0, colourParam(CLR_NONE));
    if (Settings.UseDesktopBackground && !Settings.TransparentDesktopText) {
        const DWORD desktop = GetSysColor(COLOR_BACKGROUND);
        SendMessage(list, LVM_SETTEXTBKCOLOR, 0, colourParam(desktop));
        Settings.DesktopTextBackgroundColour = static_cast<std::int32_t>(desktop);
    }
    SendMessage(list, LVM_SETTEXTCOLOR, 0, colourParam(static_cast<std::uint32_t>(Settings.DesktopTextForeColour)));
    if (!Settings.UseDesktopBackground && !Settings.TransparentDesktopText)
        SendMessage(list, LVM_SETTEXTBKCOLOR, 0,
                    colourParam(static_cast<std::uint32_t>(Settings.DesktopTextBackgroundColour)));
    SendMessage(list, LVM_REDRAWITEMS, 0, 255);
}
