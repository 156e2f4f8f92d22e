#include "setup/DesktopEntry.h"

namespace parlune::setup {
namespace {

// Every entry is filed with the desktop's settings programs: the menu shows the
// installer's links together there.
constexpr char kCategories[] = "Settings;DesktopSettings;";

}  // namespace

std::string quoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string escapeValue(const std::string& value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\r': escaped += "\\r"; break;
            case ' ': escaped += i == 0 ? "\\s" : " "; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

std::string desktopEntryText(const DesktopEntry& entry) {
    std::string exec;
    for (const auto& argument : entry.exec) {
        if (!exec.empty()) exec += ' ';
        exec += quoteExecArgument(argument);
    }
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
    text += "Name=" + escapeValue(entry.name) + "\n";
    if (!entry.comment.empty() && entry.comment != entry.name) text += "Comment=" + escapeValue(entry.comment) + "\n";
    text += "Exec=" + escapeValue(exec) + "\n";
    if (!entry.workingFolder.empty()) text += "Path=" + escapeValue(entry.workingFolder) + "\n";
    text += "Terminal=false\n";
    text += std::string("Categories=") + kCategories + "\n";
    return text;
}

}  // namespace parlune::setup
