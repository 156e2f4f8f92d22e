// Finding the desktop's icon list and sending it the captions' colours.
#include "platform/desktop/DesktopIconList.h"

namespace parlune::platform {

// Walks the shell window with its title, then its untitled view child, then that window's untitled
// list child; 0 at the first missing link.
HWND findDesktopIconList() {
    const HWND shell = FindWindow(kDesktopShellClass, kDesktopShellTitle);
    if (shell == 0) return 0;
    const HWND view = FindWindowEx(shell, 0, kDesktopViewClass, "");
    if (view == 0) return 0;
    return FindWindowEx(view, 0, kDesktopListClass, "");
}

void setDesktopCaptionColours(const DesktopCaptionColours& colours) {
    const HWND list = findDesktopIconList();
    if (list == 0) return;
    // Optional backgrounds go before or after the text colour, as the caller chose; the redraw
    // covers items 0 to 255.
    if (colours.backgroundBefore) SendMessage(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(*colours.backgroundBefore));
    SendMessage(list, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colours.text));
    if (colours.backgroundAfter) SendMessage(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(*colours.backgroundAfter));
    SendMessage(list, LVM_REDRAWITEMS, 0, 255);
}

}  // namespace parlune::platform
