// The places the picture chooser offers where the original offered drives: the home
// folder, the whole file system ("/") and every mounted volume a user keeps files on
// (disks, USB sticks, network shares), read from the kernel's mount table.
#pragma once

#include <string>
#include <vector>

struct TPicturePlace {
    std::string caption;   // as the chooser lists it
    std::string folder;    // without a trailing "/" (except "/" itself)
};

// The home folder, "/", then the volumes of mountsText (in /proc/self/mounts form) in
// folder order; each folder once. Pseudo file systems, read-only system images and the
// boot volumes are left out.
std::vector<TPicturePlace> PicturePlaces(const std::string& home, const std::string& mountsText);
// The places of this machine.
std::vector<TPicturePlace> PicturePlaces();
// The index of the place that holds folder: the one with the longest folder that is
// folder itself or one of its parents; -1 when none does.
int PlaceOf(const std::string& folder, const std::vector<TPicturePlace>& places);
