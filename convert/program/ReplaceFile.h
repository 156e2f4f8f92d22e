// Writing the converted picture so that the target is never seen half written and
// survives a crash once replaced: the data goes to a fresh file beside the target, is
// flushed to the disk, renamed over the target, and the folder is flushed after it.
#pragma once

#include <functional>
#include <string>

// Calls write with the path of a new, empty temporary file in the target's folder
// (".<name>.XXXXXX"), flushes it and renames it over target. When write raises, or the
// flush or the rename fails, the temporary file is removed, the target stays as it was,
// and the exception (EWriteError for the flush and the rename) passes to the caller.
// Temporary files of this naming that an earlier converter left behind (killed while
// writing: no one holds their lock, and they are older than kStaleTemporaryAge) are
// removed first.
void WriteReplacing(const std::string& target, const std::function<void(const std::string& path)>& write);

// How old an unlocked temporary file must be to count as left behind: a new one is
// locked a moment after it is made.
inline constexpr int kStaleTemporarySeconds = 10;

// The system calls whose order makes the replacement crash-safe; tests replace them to
// see the order, or to make one fail.
struct ReplaceFileCalls {
    std::function<int(int fd)> fsync;
    std::function<int(const char* from, const char* to)> rename;
};
ReplaceFileCalls& replaceFileCalls();
