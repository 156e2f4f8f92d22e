// Whether a file can be opened for reading by this program, and if not, why, in words a
// user can act on. The programs that apply pictures say it the same way.
#pragma once

#include <optional>
#include <string>

namespace parlune::platform {

// Nothing when path names a regular file (links followed) that this program may read
// with its own rights; else why not: "there is no such file", "it is not a file", "it
// cannot be reached: <system's words>" (a folder on the way may not be searched), "it
// cannot be read: <system's words>".
std::optional<std::string> whyNotReadableFile(const std::string& path);

}  // namespace parlune::platform
