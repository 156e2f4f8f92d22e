// Reading the mount table for the chooser's places.
#include "configui/pictures/Places.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/root/DataRoot.h"

namespace {

// Mount points write blanks, tabs, line breaks and backslashes as three octal digits
// after a backslash ("\040" for a blank).
std::string unescapeMountField(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        // Only a backslash followed by three octal digits is decoded; a lone backslash, or one
        // with fewer digits, is copied as it stands.
        const bool octal = field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3);
        if (octal) {
            // The three digits make one byte: "\040" gives (0 << 6) | (4 << 3) | 0 = 32, a blank.
            text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool isNetworkShare(const std::string& type) {
    static constexpr std::array<const char*, 6> shares {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p"};
    return std::find(shares.begin(), shares.end(), type) != shares.end();
}

// True when folder is parent itself or lies inside it: "/bootx" does not start with the folder
// "/boot" because the next character is not '/'. Every absolute path lies inside "/".
bool startsWithFolder(const std::string& folder, const std::string& parent) {
    if (parent == "/") return !folder.empty() && folder[0] == '/';
    return folder.compare(0, parent.size(), parent) == 0 && (folder.size() == parent.size() || folder[parent.size()] == '/');
}

// A volume a user keeps files on: a device of its own (not a system image mounted from a
// loop device) or a network share; the boot volumes hold no pictures.
bool userVolume(const std::string& device, const std::string& folder, const std::string& type) {
    if (folder == "/" || startsWithFolder(folder, "/boot") || startsWithFolder(folder, "/snap")) return false;
    if (isNetworkShare(type)) return true;
    // The rfind at position 0 tests only for the "/dev/" prefix.
    return device.rfind("/dev/", 0) == 0 && type != "squashfs";
}

std::string withoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

// The home folder comes first, unless it is "/", which "File system (/)" already covers. Then
// comes "/", then the volumes sorted with no repeats.
std::vector<TPicturePlace> PicturePlaces(const std::string& home, const std::string& mountsText) {
    std::vector<TPicturePlace> places;
    const std::string homeFolder = withoutTrailingSeparators(home.empty() ? "/" : home);
    if (homeFolder != "/") places.push_back({"Home folder (" + homeFolder + ")", homeFolder});
    places.push_back({"File system (/)", "/"});
    std::vector<std::string> volumes;
    std::istringstream lines(mountsText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, folder, type;
        // Each mount line gives the device, mount point and type separated by blanks; a line with
        // fewer than three fields is skipped.
        if (!(fields >> device >> folder >> type)) continue;
        folder = withoutTrailingSeparators(unescapeMountField(folder));
        if (folder.empty() || folder[0] != '/' || !userVolume(unescapeMountField(device), folder, type)) continue;
        // The home folder already has its own entry, so it is not listed again as a volume.
        if (folder == homeFolder) continue;
        volumes.push_back(folder);
    }
    std::sort(volumes.begin(), volumes.end());
    // The list was sorted first, so a folder mounted more than once leaves only one entry.
    volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());
    for (const std::string& folder : volumes) places.push_back({folder, folder});
    return places;
}

std::vector<TPicturePlace> PicturePlaces() {
    std::ifstream mounts("/proc/self/mounts");
    // A mount table that cannot be read gives empty text, and only the home and "/" places come
    // back.
    const std::string text((std::istreambuf_iterator<char>(mounts)), std::istreambuf_iterator<char>());
    return PicturePlaces(parlune::platform::homeFolder().string(), text);
}

// The longest place containing the folder wins. For "/media/pics/2024" with places "/" and
// "/media/pics", both match, and "/media/pics" is chosen. Among places of equal length the first
// is kept. The result is -1 only for a folder no place contains; "/" contains any absolute folder.
int PlaceOf(const std::string& folder, const std::vector<TPicturePlace>& places) {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string& place = places[i].folder;
        if (startsWithFolder(folder, place) && (best < 0 || place.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = place.size();
        }
    }
    return best;
}
