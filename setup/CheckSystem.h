// The checks before Setup installs or uninstalls: a Qt runtime at least as new as the one
// the programs were built for, none of Parlune's programs running, and a display of more
// than 256 colours (a warning only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parlune::setup {

// What the checks look at.
struct SystemFacts {
    int planes = 1;
    int bitsPerPixel = 24;
    std::string qtVersion;            // the runtime's, "major.minor.patch"
    std::string oldestQtVersion;      // the oldest the programs run on
    bool playerRunning = false;
    bool configurationRunning = false;
};

// A message the checks show: its text and caption.
struct CheckMessage {
    std::string text;
    std::string caption;
};

struct CheckResult {
    bool proceed = true;
    bool openMakerPage = false;       // after the too-old message
    std::vector<CheckMessage> messages;
};

// The colours a display of that many planes and bits shows, (2 x planes) to the power of
// bits, held at the largest 64-bit value instead of overflowing.
std::uint64_t colourCount(int planes, int bitsPerPixel);

// Version texts compared number by number ("6.10" is newer than "6.9"); false when
// either is not digits and dots.
bool versionAtLeast(const std::string& version, const std::string& oldest);

// What the checks decide and show, in order.
CheckResult evaluateSystem(const SystemFacts& facts);

// The facts of this machine: the screen's depth, the Qt runtime, the windows of the
// player and the configuration program.
SystemFacts currentSystemFacts();

}  // namespace parlune::setup

// Runs the checks on this machine, shows their messages (and the maker's page when the
// runtime is too old); true when setup may continue.
bool CheckSystem();
