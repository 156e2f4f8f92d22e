// What tells one version of a file from the next: a rewrite or a replacement (a new file
// renamed over it) changes it. The programs that ask for a conversion use it to tell
// whether the converter left a new picture behind. And when a file or folder was made,
// which nothing written into it later changes: the uninstaller uses it to tell a folder
// an install made from one that was there before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace parlune::platform {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // last modification, in nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (links followed); nothing when there is none at the path.
std::optional<FileStamp> fileStamp(const std::string& path);

// When the file or folder at path was made (links followed), in nanoseconds since the
// epoch; nothing when there is none, or when its file system does not keep the time (it
// reports none, or reports 0).
std::optional<std::int64_t> birthTime(const std::string& path);

}  // namespace parlune::platform
