// Choosing the desktop backend from the session's desktop list.
#include "platform/desktop/DesktopKind.h"

#include <cstdlib>

#include "platform/text/AsciiCase.h"

namespace parlune::platform {
namespace {

struct KnownDesktop {
    const char* entry;
    DesktopKind desktop;
};

// The names desktops put into XDG_CURRENT_DESKTOP. Unity keeps GNOME's background
// settings; Linux Mint spells Cinnamon with the "X-" of a name outside the registry.
constexpr KnownDesktop kKnownDesktops[] = {
    {"GNOME", DesktopKind::Gnome},       {"Unity", DesktopKind::Gnome}, {"X-Cinnamon", DesktopKind::Cinnamon},
    {"Cinnamon", DesktopKind::Cinnamon}, {"MATE", DesktopKind::Mate},   {"XFCE", DesktopKind::Xfce},
    {"KDE", DesktopKind::Plasma},        {"LXQt", DesktopKind::Lxqt},
};

}  // namespace

DesktopKind desktopFromList(std::string_view list) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        for (const KnownDesktop& known : kKnownDesktops)
            if (asciiSameText(entry, known.entry)) return known.desktop;
        start = end + 1;
    }
    return DesktopKind::RootWindow;
}

DesktopKind currentDesktop() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    return value ? desktopFromList(value) : DesktopKind::RootWindow;
}

const char* desktopName(DesktopKind desktop) {
    switch (desktop) {
    case DesktopKind::Gnome: return "gnome";
    case DesktopKind::Cinnamon: return "cinnamon";
    case DesktopKind::Mate: return "mate";
    case DesktopKind::Xfce: return "xfce";
    case DesktopKind::Plasma: return "plasma";
    case DesktopKind::Lxqt: return "lxqt";
    case DesktopKind::RootWindow: break;
    }
    return "root";
}

}  // namespace parlune::platform
