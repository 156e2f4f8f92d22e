/*
 * Builds and reads back desktop entry files. On writing, each Exec argument is quoted, then every
 * value gets string-type escaping, so a backslash in an argument ends up doubled twice over. On
 * reading, desktopEntryFolder undoes the same two layers in reverse, first unescapeValue and then
 * execArguments, to find which folder an entry points into.
 */
#include "setup/DesktopEntry.h"

#include <filesystem>
#include <sstream>

namespace parlune::setup {
namespace {

// Every entry is filed with the desktop's settings programs: the menu shows the
// installer's links together there.
constexpr char kCategories[] = "Settings;DesktopSettings;";

std::string unescapeValue(const std::string& value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
            case 's': result += ' '; break;
            case 'n': result += '\n'; break;
            case 't': result += '\t'; break;
            case 'r': result += '\r'; break;
            // Any other escaped character stands for itself, so "\\\\" reads back as one
            // backslash.
            default: result += next; break;
        }
    }
    return result;
}

// An Exec value's arguments, its quoting undone.
std::vector<std::string> execArguments(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // "%%" becomes a literal "%" both inside and outside quotes.
        if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += '%';
            inArgument = true;
            ++i;
        } else if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) current += exec[++i];
            else if (c == '"') quoted = false;
            else current += c;
        } else if (c == '"') {
            // An opening quote starts an argument even when nothing follows it, so "" gives an
            // empty argument.
            quoted = inArgument = true;
        } else if (c == ' ') {
            // Only a plain space separates arguments. Runs of spaces give no empty arguments.
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

}  // namespace

std::string quoteExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // Turns a"b% into "a\"b%%".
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
            // Only a leading space needs "\s". Spaces later in the value stay as they are.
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
    // The Comment line is left out when it is empty or repeats the name.
    if (!entry.comment.empty() && entry.comment != entry.name) text += "Comment=" + escapeValue(entry.comment) + "\n";
    text += "Exec=" + escapeValue(exec) + "\n";
    if (!entry.workingFolder.empty()) text += "Path=" + escapeValue(entry.workingFolder) + "\n";
    text += "Terminal=false\n";
    text += std::string("Categories=") + kCategories + "\n";
    return text;
}

std::string desktopEntryFolder(const std::string& text) {
    namespace fs = std::filesystem;
    std::istringstream lines(text);
    std::string line, exec, path;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only keys inside the [Desktop Entry] group count. A later Exec or Path line replaces an
        // earlier one.
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        if (line.rfind("Exec=", 0) == 0) exec = unescapeValue(line.substr(5));
        else if (line.rfind("Path=", 0) == 0) path = unescapeValue(line.substr(5));
    }
    auto arguments = execArguments(exec);
    // For Exec=xdg-open "/opt/p/read me.txt", the opener is dropped and the folder "/opt/p" is
    // returned. A relative first argument falls through to Path.
    if (!arguments.empty() && arguments.front() == "xdg-open") arguments.erase(arguments.begin());
    if (!arguments.empty() && !arguments.front().empty() && arguments.front().front() == '/')
        return fs::path(arguments.front()).parent_path().string();
    if (!path.empty() && path.front() == '/') {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    }
    return "";
}

}  // namespace parlune::setup
