// The recorded command line and the two argument forms the forms look for.
#include "configui/properties/ProgramArguments.h"

#include <QCoreApplication>
#include <QStringList>

#include "platform/system/ProgramNames.h"
#include "toolkit/sysutils/SysUtils.h"

namespace {

constexpr char kScreenSaverArgument[] = "/SCREENSAVER";

std::optional<std::vector<std::string>>& recorded() {
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

}  // namespace

const std::vector<std::string>& ProgramArguments() {
    if (recorded()) return *recorded();
    // Asked before the application exists: none yet, and nothing is kept.
    static const std::vector<std::string> none;
    if (!QCoreApplication::instance()) return none;
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    return recorded().emplace(std::move(arguments));
}

void SetProgramArguments(std::vector<std::string> arguments) { recorded() = std::move(arguments); }

bool ScreenSaverSettingsArgument(const std::vector<std::string>& arguments) {
    return !arguments.empty() && SameText(arguments.back(), kScreenSaverArgument);
}

std::optional<std::string> ConfigWindowArgument(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2 || !SameText(arguments[0], parlune::names::kConfigArgument)) return std::nullopt;
    return arguments[1];
}
