// The main window's two lists filled from the catalogue, and selection in them: by
// caption, by picture number and by group number. Every item carries its catalogue
// number (0-based) as its data, so a list position turns into a number whatever the
// caption order. While a list is refilled its readiness flag is false and its change
// handler stays quiet.
#pragma once

#include <cstdint>
#include <string>

class TListView;

// Images of the list items in the main window's image list.
inline constexpr int kImageEnabledGroup = 13;
inline constexpr int kImageDisabledGroup = 14;
inline constexpr int kImageFavourite = 15;
inline constexpr int kImagePicture = 16;

extern bool GroupsListReady;
// True after a fill only when the group has pictures.
extern bool PicturesListReady;

// Rebuilds the pictures list from group number group (none for 0) and sets
// NumberOfPictures; a stored count above MaxPicturesPerGroup is cut to it, in the store too.
void FillPicturesList(std::int32_t group);
// Rebuilds the groups list from all NumberOfGroups groups, then the pictures list of
// CurrentGroup. Selects nothing.
void FillGroupsList();
// Selects the item of list whose caption is caption (letter case ignored); with
// showPicture 1 the focused picture is then shown.
void SelectByCaption(TListView& list, const std::string& caption, std::uint8_t showPicture);
// Selects picture number n (1-based) in the pictures list; nothing for a number outside
// the group. Either way a selected item is scrolled into view.
void SelectPicture(std::int32_t n);
void SelectGroup(std::int32_t n);
// The 1-based number of the picture or group at a list position; 0 when the group (or the
// catalogue) is empty or there is no item there.
std::int32_t PictureNumberOfListItem(std::int32_t position);
std::int32_t GroupNumberOfListItem(std::int32_t position);

// The status texts the lists and the preview write.
inline constexpr char kPictureCountText[] = "No. of pics : ";
inline constexpr char kHelpText[] = "Press F1 for help.";
