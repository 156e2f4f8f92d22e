// The desktop icon captions' colours, sent to the desktop's icon list view. Where the
// desktop has no such window the look-up finds nothing and nothing is sent.
#include "catalogue/Settings.h"
#include "catalogue/Wallpaper.h"
#include "platform/desktop/Desktop.h"

void ApplyDesktopTextColours() {
    // No background and the desktop colour go before the text colour; the stored
    // background after it.
    parlune::platform::DesktopCaptionColours colours;
    if (Settings.TransparentDesktopText) {
        colours.backgroundBefore = CLR_NONE;
    } else if (Settings.UseDesktopBackground) {
        const DWORD desktop = GetSysColor(COLOR_BACKGROUND);
        colours.backgroundBefore = desktop;
        Settings.DesktopTextBackgroundColour = static_cast<std::int32_t>(desktop);
    } else {
        colours.backgroundAfter = static_cast<std::uint32_t>(Settings.DesktopTextBackgroundColour);
    }
    colours.text = static_cast<std::uint32_t>(Settings.DesktopTextForeColour);
    parlune::platform::setDesktopCaptionColours(colours);
}
