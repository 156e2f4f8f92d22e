// What the installer's tests share: a distribution folder of stand-in programs and the
// shipped documents, the folder trees compared before and after, a reader of desktop
// entries that undoes their escaping and quoting the way the desktop does, and copies that
// fail as on a full disk.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace parlune::setup::test {

// Every file a distribution folder holds: the programs (small scripts; the player writes
// one line to <data root>/player-started when run) and the documents.
void makeDistFolder(const std::filesystem::path& folder);

// The names a distribution folder holds: the install's own files.
std::set<std::string> distNames();

// Every file and folder below root, as paths relative to it.
std::set<std::string> treeOf(const std::filesystem::path& root);

// Every file and folder below the test root but the data root's log file, which takes the
// lines of the failures.
std::set<std::string> testRootTreeButTheLogFile();

// The lines of a text file without their ends ("\r\n" or "\n").
std::vector<std::string> linesOf(const std::filesystem::path& file);

// A desktop entry's keys with their values unescaped; nothing when the file does not
// begin with the [Desktop Entry] group.
std::optional<std::map<std::string, std::string>> readDesktopEntry(const std::filesystem::path& file);
// An Exec value split into its arguments, quotes and escapes undone.
std::vector<std::string> execArguments(const std::string& exec);

// desktop-file-validate's complaints about the file (empty: valid); nothing when the tool
// is not installed.
std::optional<std::string> validateDesktopEntry(const std::filesystem::path& file);

// "InstalledDir" as the player reads it; nothing when absent.
std::optional<std::string> installedDir();

// While it lives, the copies to the given files fail as on a full disk: the writes of
// their temporary files (".<name>.XXXXXX" beside each) take nothing.
class FullDiskFor {
public:
    explicit FullDiskFor(std::vector<std::filesystem::path> files);
    FullDiskFor(const FullDiskFor&) = delete;
    FullDiskFor& operator=(const FullDiskFor&) = delete;
    ~FullDiskFor();

private:
    ssize_t (*m_saved)(int, const void*, std::size_t);
};

// The line an install writes for the install folder it made, "Made=<born> <folder>/".
std::string madeLine(const std::filesystem::path& folder, std::int64_t born);
// The lines an install that made folder as its install folder starts its log with: its
// "Dir=" line, then its "Made=" line when the file system tells when it was made.
std::vector<std::string> installFolderLines(const std::filesystem::path& folder);

// Whether the file system of the test root keeps when a folder was made. Without it the
// uninstaller cannot tell that an install made the start-up folder or a folder above the
// install's, and keeps them: the tests that expect them to go skip.
bool birthTimesKept();

}  // namespace parlune::setup::test
