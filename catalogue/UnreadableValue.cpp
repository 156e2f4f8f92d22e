// One line on standard error per unreadable value.
#include "catalogue/UnreadableValue.h"

#include <cstdio>
#include <set>
#include <utility>

#include "toolkit/sysutils/SysUtils.h"

void ReportUnreadableValue(const std::string& section, const std::string& valueName) {
    // Registry names ignore letter case, so "Preview" and "PREVIEW" are one value.
    static std::set<std::pair<std::string, std::string>> reported;
    if (!reported.insert({UpperCase(section), UpperCase(valueName)}).second) return;
    std::fprintf(stderr,
                 "parlune: the setting \"%s\" in \"%s\" is not stored as text and cannot be read; "
                 "its default is used and the next save stores it as text.\n",
                 valueName.c_str(), section.c_str());
}
