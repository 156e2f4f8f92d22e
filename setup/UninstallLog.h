// "uninstall.log" in the install folder: one entry a line, each ending in CR LF, in the
// order things were made. "File=<path>" names a file the install copied or created;
// "Dir=<folder>/" a folder it made or filled with links. The uninstaller replays it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace parlune::setup {

// InstallDir + "/uninstall.log".
std::string uninstallLogPath();

// Deletes the log of an earlier install (a fresh log) and forgets the folders logged so far.
void startUninstallLog();

// Appends one entry to the log, creating it when missing; false when it cannot be written.
bool AppendUninstallLog(const std::string& line);

// Appends "Dir=<folder>/" unless this install has logged that folder already.
void logFolder(const std::string& folder);

// One line of a log, read back.
struct LogEntry {
    enum class Kind { File, Dir, Other };
    Kind kind = Kind::Other;
    std::string path;  // for Dir, without a trailing "/"
};

// Reads a log's entries: lines end in LF or CR LF (the last may have no end); a line that
// is not "File=<path>" or "Dir=<path>" is Other. Nothing when the file cannot be read or
// is far larger than any log an install writes.
std::optional<std::vector<LogEntry>> readUninstallLog(const std::string& path);

// Parses one line without its end of line.
LogEntry parseLogLine(const std::string& line);

}  // namespace parlune::setup
