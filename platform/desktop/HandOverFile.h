// Some desktops watch the wallpaper by its name and do not reload a file whose name did
// not change, yet the converter writes every picture to the same "Parlune.bmp". Such a
// desktop is handed the picture under a new name each time: a link to the file (a copy
// where no link can be made) in <data root>/desktop/, the earlier ones removed once the
// desktop has the new one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace parlune::platform {

// The folder the handed-over files live in.
std::filesystem::path handOverFolder();

// A new file in that folder with the picture of source, named after no earlier one
// ("wallpaper-<16 hex digits>.bmp", later names sorting after earlier ones). Nothing,
// with the reason in error, when it cannot be made.
std::optional<std::filesystem::path> makeHandOverFile(const std::filesystem::path& source, std::string& error);

// Removes the handed-over files named before kept (kept itself stays).
void removeEarlierHandOverFiles(const std::filesystem::path& kept);

}  // namespace parlune::platform
