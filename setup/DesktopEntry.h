// Shell links on a Linux desktop are desktop entries (freedesktop.org Desktop Entry
// Specification 1.4): a program's entry runs it, a document's entry opens it with the
// desktop's opener. Values are escaped as that format's string type asks, and the
// Exec line quotes every argument, so paths with spaces, quotes, dollars or backslashes
// reach the program whole.
#pragma once

#include <string>
#include <vector>

namespace parlune::setup {

struct DesktopEntry {
    std::string name;
    std::string comment;             // left out when empty or the same as the name
    std::vector<std::string> exec;   // the program and its arguments
    std::string workingFolder;       // Path=, empty for none
};

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash and '%' doubled.
std::string quoteExecArgument(const std::string& argument);
// A value of the string type: '\' as "\\", newline, tab and carriage return as "\n", "\t",
// "\r", and a leading space as "\s".
std::string escapeValue(const std::string& value);

// The whole file.
std::string desktopEntryText(const DesktopEntry& entry);

// The folder an entry's text points into, read back the way the desktop reads it: the
// folder of the file its Exec line runs (or opens with xdg-open) when that is an absolute
// path, else its Path line; empty when it names neither (not an entry, or one of another
// kind).
std::string desktopEntryFolder(const std::string& text);

}  // namespace parlune::setup
