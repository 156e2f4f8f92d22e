// "uninstall.log" in the install folder: one entry a line, each ending in CR LF, in the
// order things were made. "File=<path>" names a file the install copied or created;
// "Dir=<folder>/" a folder it made or filled with links; "Made=<ns> <folder>/" when the
// install folder it made was made (its birth time in nanoseconds since the epoch), which
// tells that folder from one of the same name a line added by hand names. The uninstaller
// replays it.
// Every entry is written before what it names is made, and nothing is made when its
// entry cannot be written, so no install leaves anything the log does not name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parlune::setup {

// InstallDir + "/uninstall.log".
std::string uninstallLogPath();

// Replaces the log of an earlier install with a fresh one that holds "Dir=<folder>/" for
// each of folders (those an install made, outermost first), then, when InstallDir is one
// of them and its file system keeps birth times, "Made=<ns> <folder>/" for it; and
// forgets the folders logged so far but these. Raises EFCreateError "Cannot create file <log>" when the
// install folder cannot be written; the earlier log then stays as it was.
void startUninstallLog(const std::vector<std::string>& folders);

// Appends one entry to the log, creating it when missing. Raises EFCreateError "Cannot
// write to <log>" when the line cannot be written: what it names must not be made then.
void AppendUninstallLog(const std::string& line);

// Appends "Dir=<folder>/" unless this install has logged that folder already.
void logFolder(const std::string& folder);

// One line of a log, read back.
struct LogEntry {
    enum class Kind { File, Dir, Made, Other };
    Kind kind = Kind::Other;
    std::string path;      // for Dir and Made, without a trailing "/"
    std::string line;      // the line as it stood, without its end
    std::int64_t born = 0;  // for Made
};

// Appends lines to the log at path, a regular file of the user's own (never through a
// link), each ending in CR LF, after a line end when the log lacks its last. Whether they
// were written.
bool appendToLog(const std::string& path, const std::vector<std::string>& lines);

// Reads a log's entries: lines end in LF or CR LF (the last may have no end); a line that
// is not "File=<path>", "Dir=<path>" or "Made=<digits> <path>" is Other. Nothing when the file cannot be read or
// is far larger than any log an install writes (16 MB, or 10000 lines); whyNot, when
// given, then says so in a user's words (empty when the file could not be read at all).
std::optional<std::vector<LogEntry>> readUninstallLog(const std::string& path, std::string* whyNot = nullptr);

// Parses one line without its end of line.
LogEntry parseLogLine(const std::string& line);

}  // namespace parlune::setup
