// The desktop backend chosen from XDG_CURRENT_DESKTOP: the first known entry wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/desktop/DesktopKind.h"

namespace {

using parlune::platform::DesktopKind;

// The cases show that names match whole entries ("XGNOME" and "GNOMEX" fail), ignore case
// ("gnome", "lxqt"), that Unity counts as GNOME, and that unknown entries such as "Pantheon" are
// skipped until a known one appears.
TEST(DesktopKind, FirstKnownEntryOfTheListWins) {
    struct Case {
        const char* value;
        DesktopKind expected;
    };
    const std::vector<Case> cases = {
        {"GNOME", DesktopKind::Gnome},
        {"ubuntu:GNOME", DesktopKind::Gnome},
        {"GNOME-Classic:GNOME", DesktopKind::Gnome},
        {"Budgie:GNOME", DesktopKind::Gnome},
        {"gnome", DesktopKind::Gnome},
        {"Unity", DesktopKind::Gnome},
        {"Unity:Unity7:ubuntu", DesktopKind::Gnome},
        {"X-Cinnamon", DesktopKind::Cinnamon},
        {"Cinnamon", DesktopKind::Cinnamon},
        {"MATE", DesktopKind::Mate},
        {"XFCE", DesktopKind::Xfce},
        {"KDE", DesktopKind::Plasma},
        {"LXQt", DesktopKind::Lxqt},
        {"lxqt", DesktopKind::Lxqt},
        // The first known name decides, whatever follows.
        {"XFCE:GNOME", DesktopKind::Xfce},
        {"KDE:GNOME", DesktopKind::Plasma},
        {"Pantheon:KDE", DesktopKind::Plasma},
        // No known name: the root window.
        {"", DesktopKind::RootWindow},
        {":", DesktopKind::RootWindow},
        {"sway", DesktopKind::RootWindow},
        {"i3", DesktopKind::RootWindow},
        {"GNOME-Flashback", DesktopKind::RootWindow},
        {"XGNOME", DesktopKind::RootWindow},
        {"GNOMEX:KDEE", DesktopKind::RootWindow},
        {"LXDE", DesktopKind::RootWindow},
    };
    // Each case checks the pure parser and the environment-reading call agree on the same value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parlune::platform::desktopFromList(c.value), c.expected);
        setenv("XDG_CURRENT_DESKTOP", c.value, 1);
        EXPECT_EQ(parlune::platform::currentDesktop(), c.expected);
    }
    // An unset variable gives the root window, just as an empty one does, and the unset leaves no
    // value behind for later tests.
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(parlune::platform::currentDesktop(), DesktopKind::RootWindow);
}

}  // namespace
