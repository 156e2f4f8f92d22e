// The file:// URI desktops take for a wallpaper path.
#pragma once

#include <string>

namespace parlune::platform {

// "file://" and the path with every byte outside the unreserved set and "/" escaped.
std::string fileUri(const std::string& path);

}  // namespace parlune::platform
