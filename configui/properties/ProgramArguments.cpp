// The recorded command line and the argument forms the program looks for.
#include "configui/properties/ProgramArguments.h"

#include "catalogue/TextUtils.h"
#include "platform/system/ProgramNames.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

constexpr char kScreenSaverArgument[] = "/SCREENSAVER";

// A function-local static is built on its first call, so reads before SetProgramArguments see an
// empty list.
std::vector<std::string>& recorded() {
    static std::vector<std::string> arguments;
    return arguments;
}

}  // namespace

const std::vector<std::string>& ProgramArguments() { return recorded(); }

void SetProgramArguments(std::vector<std::string> arguments) { recorded() = std::move(arguments); }

bool ScreenSaverSettingsArgument(const std::vector<std::string>& arguments) {
    // Only the last argument counts: {"/c", "/screensaver"} matches, and an empty list does not.
    return !arguments.empty() && SameText(arguments.back(), kScreenSaverArgument);
}

std::optional<std::string> ConfigWindowArgument(const std::vector<std::string>& arguments) {
    // A third argument refuses the start too, so "Config 123 x" gives nothing.
    if (arguments.size() != 2 || !SameText(arguments[0], parlune::names::kConfigArgument)) return std::nullopt;
    return arguments[1];
}

std::optional<HWND> ConfigWindow(const std::vector<std::string>& arguments) {
    const auto text = ConfigWindowArgument(arguments);
    if (!text) return std::nullopt;
    try {
        // Text that TextToInt cannot read raises EConvertError, caught below as no window; "-5"
        // gets past it and is refused on the next line.
        const int window = TextToInt(*text);
        if (window < 0) return std::nullopt;
        return static_cast<HWND>(window);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}
