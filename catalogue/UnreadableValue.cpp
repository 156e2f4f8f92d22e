// One log line per unreadable value.
#include "catalogue/UnreadableValue.h"

#include <set>
#include <utility>

#include "platform/log/Log.h"
#include "toolkit/sysutils/SysUtils.h"

void ReportUnreadableValue(const std::string& section, const std::string& valueName) {
    // Registry names ignore letter case, so "Preview" and "PREVIEW" are one value.
    static std::set<std::pair<std::string, std::string>> reported;
    if (!reported.insert({UpperCase(section), UpperCase(valueName)}).second) return;
    parlune::log::warn("the setting \"{}\" in \"{}\" is not stored as text and cannot be read; its default is "
                       "used until the next save stores it as text",
                       valueName, section);
}
