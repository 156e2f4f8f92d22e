// Making and removing groups of the picture catalogue: a group named through the prompt,
// the selected group removed with every later group renumbered down by one, and a group
// made from a folder dropped on the main window, filled at once with its picture files.
#pragma once

#include <string>

// Asks for a name ("New Group") until it is new and not empty, then appends the group,
// enabled and without pictures, and selects it. Nothing changes when the prompt is
// cancelled or the catalogue already holds MaxGroups groups.
void AddGroup();
// Removes the group selected in the groups list (after "DeleteGroupConfirmation"'s
// question); its picture files are never touched.
void RemoveGroup();
// A new group named after the folder, holding the folder's picture files under their
// file names. A folder named like an existing group is ignored. False only when the
// group limit stopped it (the rest of the drop is then ignored).
bool AddDroppedFolder(const std::string& path);

// The folder name a dropped path stands for: trailing separators stripped, then its last
// component; empty for "/" (such an entry makes no group).
std::string DroppedFolderName(const std::string& path);
