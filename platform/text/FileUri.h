// The file:// URI of a path, as desktops take a wallpaper and browsers a page.
#pragma once

#include <string>

namespace parlune::platform {

// "file://" and the path with every byte outside the unreserved set and "/" escaped.
std::string fileUri(const std::string& path);

}  // namespace parlune::platform
