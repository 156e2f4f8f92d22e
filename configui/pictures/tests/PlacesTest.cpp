// The chooser's places from a mount table: the home folder and "/" first, then the
// volumes a user keeps files on, and which place holds a folder.
#include <gtest/gtest.h>

#include "configui/pictures/Places.h"

namespace {

std::vector<std::string> folders(const std::vector<TPicturePlace>& places) {
    std::vector<std::string> result;
    for (const TPicturePlace& place : places) result.push_back(place.folder);
    return result;
}

TEST(PicturePlaces, HomeRootAndTheVolumesOfTheMountTable) {
    // Pseudo file systems, /boot/efi, the read-only snap image and the gvfs mount are expected to
    // be dropped, "\040" to read as a blank, the repeated USB line to give one place and the
    // malformed last line to be skipped.
    const std::string mounts =
        "sysfs /sys sysfs rw,nosuid 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sda2 / ext4 rw,relatime 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sda1 /boot/efi vfat rw 0 0\n"
        "/dev/sda3 /home ext4 rw 0 0\n"
        "/dev/loop3 /snap/core22/1033 squashfs ro 0 0\n"
        "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
        "nas:/export/photos /mnt/photos nfs4 rw 0 0\n"
        "ann@host:/pictures /home/ann/remote fuse.sshfs rw 0 0\n"
        "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
        "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
        "broken line\n";
    // The home's trailing slash is expected to be dropped from its place.
    const std::vector<TPicturePlace> places = PicturePlaces("/home/ann/", mounts);
    // After home and root, the volumes follow in folder order rather than table order:
    // /home/ann/remote comes before /media and /mnt, though the table lists it after them.
    EXPECT_EQ(folders(places), (std::vector<std::string> {"/home/ann", "/", "/home", "/home/ann/remote",
                                                          "/media/ann/USB STICK", "/mnt/photos"}));
    EXPECT_EQ(places[0].caption, "Home folder (/home/ann)");
    EXPECT_EQ(places[1].caption, "File system (/)");
    EXPECT_EQ(places[4].caption, "/media/ann/USB STICK");

    struct Case {
        const char* folder;
        const char* place;   // nullptr: none
    };
    // The deepest enclosing place wins, and "/home/anna" shares only a prefix with "/home/ann",
    // not a whole component, so it falls to "/home".
    const Case cases[] = {
        {"/home/ann/Pictures/2023", "/home/ann"},
        {"/home/ann", "/home/ann"},
        {"/home/anna", "/home"},
        {"/home/ann/remote/x", "/home/ann/remote"},
        {"/media/ann/USB STICK/DCIM", "/media/ann/USB STICK"},
        {"/usr/share/backgrounds", "/"},
        {"/", "/"},
        {"relative", nullptr},
    };
    for (const Case& c : cases) {
        const int index = PlaceOf(c.folder, places);
        if (!c.place) {
            EXPECT_EQ(index, -1) << c.folder;
            continue;
        }
        // ASSERT ends the case before a negative index reaches places.
        ASSERT_GE(index, 0) << c.folder;
        EXPECT_EQ(places[static_cast<std::size_t>(index)].folder, c.place) << c.folder;
    }
}

// A home that is itself a mount point, or is "/", or is empty, must not add a second entry.
TEST(PicturePlaces, AHomeThatIsAVolumeOrTheRootIsListedOnce) {
    EXPECT_EQ(folders(PicturePlaces("/home/ann", "/dev/sdc1 /home/ann ext4 rw 0 0\n")),
              (std::vector<std::string> {"/home/ann", "/"}));
    EXPECT_EQ(folders(PicturePlaces("/", "")), (std::vector<std::string> {"/"}));
    EXPECT_EQ(folders(PicturePlaces("", "")), (std::vector<std::string> {"/"}));
}

}  // namespace
