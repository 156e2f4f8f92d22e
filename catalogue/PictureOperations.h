// Changing the pictures of the current group: adding the files chosen in a file list,
// each with a description the user may edit; removing the selected pictures (their files
// too when asked); moving them to another group through the move dialog; and adding a
// file dropped on the main window without a question.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TFileListBox;

// The keyboard's shift state as the Delete key's handler passes it: a bit set.
inline constexpr std::uint8_t ssShift = 1;
inline constexpr std::uint8_t ssAlt = 2;
inline constexpr std::uint8_t ssCtrl = 4;

// The longest picture path the catalogue keeps, in bytes: the player keeps 254 (its
// 255-byte field less the terminating zero), and a path cut short would name no file, so
// a longer one is not added at all.
inline constexpr std::size_t kMaxPicturePathBytes = 254;

// Adds the selected files of fileListBox to the current group. Unless SkipPrompts is set
// the picture chooser is shown first (its list is normally fileListBox) and every file's
// description is asked for; duplicates are asked again, a full group ends the loop.
void AddPictures(TFileListBox& fileListBox);
// Removes the selected pictures of the current group after "DeletePictureConfirmation"'s
// question. Their files are deleted (to the trash when "SendToRecycleBin" is on) on a Yes
// to "PictureFileDelete"'s question, or, with that setting off, when deleteFiles is Shift
// alone.
void RemovePictures(std::uint8_t deleteFiles);
// Fills the move dialog with every group, the second preselected, and shows it.
void MovePictures();
// The move dialog's "&Move": appends the selected pictures of the current group to group
// target (refusing duplicates and a full target) and takes the appended ones out of the
// current group, without a question and without touching any file; the main window then
// shows the target group with its last picture selected.
void MoveSelectedPictures(std::int32_t target);
// Adds one dropped picture file to the current group under its file name, asking
// nothing. A file of another kind, or whose description is listed already, is ignored.
// False only when the group is full (the rest of the drop is then ignored).
bool AddDroppedFile(const std::string& path);

// A file's default description: its name less its last four characters (the dot and a
// three-letter extension); a name of no more than four characters is kept whole.
std::string DefaultDescription(const std::string& fileName);
