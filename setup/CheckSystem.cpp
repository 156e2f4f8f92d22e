/*
 * Decides whether Setup may run by comparing the Qt runtime's version with the one the programs
 * were built against, looking for the player and configuration windows, and working out the
 * display's colour count. evaluateSystem stops at the first refusal, so each refusal produces
 * exactly one message. The colour warning is added without refusing. CheckSystem gathers the facts
 * for this machine, logs and shows every message, and then opens the maker's page when asked to.
 */
#include "setup/CheckSystem.h"

#include <QtGlobal>
#include <limits>

#include "platform/log/Log.h"
#include "platform/system/Screen.h"
#include "platform/tray/Tray.h"
#include "catalogue/WindowNames.h"
#include "setup/InstallEngine.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"

namespace parlune::setup {
namespace {

constexpr char kSetupError[] = "Setup Error";

// "6.4.2" as numbers; nothing for anything but digits and dots.
std::vector<unsigned long> versionNumbers(const std::string& text) {
    std::vector<unsigned long> numbers;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('.', from);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(from, end - from);
        // Rejects empty parts such as those in "6..4" or "6.". It also rejects parts longer than
        // nine digits, which keeps stoul within range even for a 32-bit unsigned long.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return {};
        numbers.push_back(std::stoul(part));
        from = end + 1;
    }
    return numbers;
}

}  // namespace

std::uint64_t colourCount(int planes, int bitsPerPixel) {
    // A negative plane count counts as zero. A base of zero skips the overflow test and yields 0
    // for any positive bit count, or 1 when the bit count is zero.
    const std::uint64_t base = 2u * static_cast<std::uint64_t>(planes < 0 ? 0 : planes);
    std::uint64_t colours = 1;
    // With one plane and 8 bits, the base is 2 and the loop gives 2^8 = 256, which triggers the
    // colour warning. With 16 bits it gives 65536.
    for (int i = 0; i < bitsPerPixel; ++i) {
        if (base != 0 && colours > std::numeric_limits<std::uint64_t>::max() / base)
            return std::numeric_limits<std::uint64_t>::max();
        colours *= base;
    }
    return colours;
}

bool versionAtLeast(const std::string& version, const std::string& oldest) {
    auto have = versionNumbers(version);
    auto need = versionNumbers(oldest);
    if (have.empty() || need.empty()) return false;
    // Padding with zeros makes "6.4" equal to "6.4.0". The vectors are then compared element by
    // element, so "6.10" ([6,10]) is at least "6.9" ([6,9]), and "6.4.2" is at least "6.4".
    const std::size_t length = std::max(have.size(), need.size());
    have.resize(length, 0);
    need.resize(length, 0);
    return have >= need;
}

CheckResult evaluateSystem(const SystemFacts& facts) {
    CheckResult result;
    // The version check comes first, and its refusal is the only one that also asks for the
    // maker's page to be opened.
    if (!versionAtLeast(facts.qtVersion, facts.oldestQtVersion)) {
        result.messages.push_back({"You require a newer version of comctl32.dll for this program to work properly.\r\r"
                                   "        Press OK to download a new version from the Kestrum Web site.",
                                   kSetupError});
        result.openMakerPage = true;
        result.proceed = false;
        return result;
    }
    if (facts.playerRunning || facts.configurationRunning) {
        result.messages.push_back({"A previous version of Parlune is already running. Please ensure that Parlune is "
                                   "closed before installing.",
                                   kSetupError});
        result.proceed = false;
        return result;
    }
    // Exactly 256 colours still warns. The warning leaves proceed true.
    if (colourCount(facts.planes, facts.bitsPerPixel) <= 256)
        result.messages.push_back({"Setup has detected that your display is using 256 colours or less. For some of the "
                                   "parlune features to\rwork correctly, you need to be have a display capable of "
                                   "32768 colours (15-bit) or more.",
                                   "Error"});
    return result;
}

SystemFacts currentSystemFacts() {
    using namespace parlune::names;
    SystemFacts facts;
    // Only the screen's bits per pixel are read. The plane count is fixed at 1 below.
    const HDC dc = GetDC(0);
    facts.bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(0, dc);
    facts.planes = 1;  // X visuals have one plane of all the bits
    facts.qtVersion = qVersion();
    // Qt keeps old programs running on newer libraries, not the other way round: the
    // oldest runtime is the release the programs were built against.
    facts.oldestQtVersion = std::to_string(QT_VERSION_MAJOR) + "." + std::to_string(QT_VERSION_MINOR);
    facts.playerRunning = FindWindow(kPlayerClass, nullptr) != 0;
    // The configuration window by its title, and by its title without the first letter.
    facts.configurationRunning =
        FindWindow(nullptr, kConfigurationTitle) != 0 || FindWindow(nullptr, kConfigurationTitle + 1) != 0;
    return facts;
}

}  // namespace parlune::setup

bool CheckSystem() {
    using namespace parlune::setup;
    const CheckResult result = evaluateSystem(currentSystemFacts());
    for (const auto& message : result.messages) {
        // A refusal ends Setup: the log keeps why, as it keeps the warning.
        if (result.proceed) parlune::log::warn("setup: {}", message.text);
        else parlune::log::error("setup: refused to run: {}", message.text);
        // Every message is logged before it is shown: as a warning when Setup goes on, or as an
        // error when it stops.
        MessageBox(0, message.text.c_str(), message.caption.c_str(), MB_OK);
    }
    if (result.openMakerPage) RunFile(SourceDir + kMakerPage, "", "", SW_SHOWNORMAL);
    return result.proceed;
}
