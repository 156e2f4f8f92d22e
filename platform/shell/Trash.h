// Moving a file to the user's trash the way desktop file managers do (the freedesktop.org
// Trash layout): the file goes to files/ of the trash of its volume, with a .trashinfo
// record beside it in info/, so the file manager can list it and put it back.
#pragma once

#include <filesystem>
#include <string>

namespace parlune::platform {

// Moves path (a file, a link or a folder) into the trash. Files on the home volume go to
// $XDG_DATA_HOME/Trash; files on another volume go to <top of that volume>/.Trash-<uid>,
// because a trash on another volume would mean copying. Returns false, leaving the file
// where it was, when it cannot be trashed (absent, no write access, no trash folder).
bool moveToTrash(const std::filesystem::path& path);

// The Path= text of a .trashinfo record: every byte outside the unreserved set and "/"
// percent-encoded, as a file URL would have it.
std::string trashInfoPathText(const std::string& path);

}  // namespace parlune::platform
