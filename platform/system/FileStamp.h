// What tells one version of a file from the next: a rewrite or a replacement (a new file
// renamed over it) changes it. The programs that ask for a conversion use it to tell
// whether the converter left a new picture behind.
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

}  // namespace parlune::platform
