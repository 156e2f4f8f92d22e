// The thread that hands wallpapers to desktops. A desktop may answer slowly (a busy
// shell, a settings daemon being started by the bus), and the programs call the wallpaper
// update on their only thread, whose message loop must go on: so the desktop is asked
// here, one wallpaper at a time. A wallpaper still waiting when a newer one arrives is
// dropped for it. A desktop that fails gets the root window drawn instead, and the log
// says why.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/DesktopKind.h"
#include "platform/desktop/RootWindow.h"
#include "platform/desktop/WallpaperLayout.h"
#include "platform/dib/Dib.h"

namespace parlune::platform {

struct DesktopJob {
    DesktopKind desktop = DesktopKind::RootWindow;
    std::string file;  // as the program gave it; empty removes the wallpaper
    WallpaperPlacement placement = WallpaperPlacement::Centre;
    std::shared_ptr<const Dib> picture;  // drawn on the root window if the desktop fails
    std::uint32_t background = 0;        // 0x00RRGGBB around it there
};

struct DesktopOutcome {
    DesktopKind desktop = DesktopKind::RootWindow;
    std::string handedFile;               // the name the desktop was given, if any
    std::optional<std::string> failure;   // why the desktop did not take it
    std::optional<RootPaint> rootWindow;  // drawn instead, with this result
};

// Queues the job and waits at most grace for the desktop to take it, so a quick desktop
// has it when the caller goes on. Returns the job's number.
std::uint64_t handToDesktop(DesktopJob job, std::chrono::milliseconds grace);

// Waits at most timeout until every job queued so far has been dealt with; the outcome
// of the last one dealt with (nothing when none was, or the time ran out first).
std::optional<DesktopOutcome> waitForDesktop(std::chrono::milliseconds timeout);

}  // namespace parlune::platform
