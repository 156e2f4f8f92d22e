/*
 * Turns the mount table into the chooser's list of places, and an OK press into one install
 * folder. driveFolders puts home and the root first, then each unescaped mount point under a
 * removable-volume prefix. chooseInstallFolder keeps the list's folder unless another path was
 * typed, which it expands, makes and checks, adding the folders it made to made.
 */
#include "setup/InstallFolderChoice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/root/DataRoot.h"
#include "setup/FileUtils.h"
#include "setup/SetupNames.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// Mount points escape blanks, tabs, newlines and backslashes as three octal digits.
std::string unescapeMountPoint(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash counts as an escape only when three octal digits follow it, so
        // "/media/my\040disk" becomes "/media/my disk"; any other backslash is copied as it is.
        const bool octal = text[i] == '\\' && i + 3 < text.size() &&
                           std::string_view("01234567").find(text[i + 1]) != std::string_view::npos &&
                           std::string_view("01234567").find(text[i + 2]) != std::string_view::npos &&
                           std::string_view("01234567").find(text[i + 3]) != std::string_view::npos;
        if (octal) {
            result += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            result += text[i];
        }
    }
    return result;
}

bool isRemovableVolume(const std::string& point) {
    // The trailing slash in each prefix keeps "/mnt" itself and names such as "/mntx" out of the
    // list.
    for (const char* prefix : {"/media/", "/run/media/", "/mnt/"})
        if (point.rfind(prefix, 0) == 0) return true;
    return false;
}

// A lone "/" is kept: "/a//" becomes "/a" and "///" becomes "/".
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::vector<std::string> driveFolders(const std::string& mounts) {
    std::vector<std::string> drives{withoutTrailingSeparators(parlune::platform::homeFolder().string()), "/"};
    std::string text = mounts;
    // With no text given the live table is read; a file that cannot be opened leaves text empty,
    // so the list is only home and the root.
    if (text.empty()) {
        std::ifstream file("/proc/self/mounts");
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, point;
        if (!(fields >> device >> point)) continue;
        point = unescapeMountPoint(point);
        if (isRemovableVolume(point) && std::find(drives.begin(), drives.end(), point) == drives.end())
            drives.push_back(point);
    }
    return drives;
}

std::optional<std::string> chooseInstallFolder(const std::string& listFolder, const std::string& typed,
                                               std::vector<std::string>& made) {
    std::string folder = listFolder;
    if (typed != listFolder) {
        std::string path = typed;
        // "~/docs" becomes home + "/docs"; "~user" is left as it is and, not being absolute, gives
        // nothing.
        if (path == "~" || path.rfind("~/", 0) == 0) path = parlune::platform::homeFolder().string() + path.substr(1);
        folder.clear();
        if (!path.empty() && path.front() == '/') {
            try {
                // Appended, so entries from earlier calls stay in made.
                const auto madeNow = forceDirectories(path);
                made.insert(made.end(), madeNow.begin(), madeNow.end());
                folder = path;
            } catch (const Exception& error) {
                parlune::log::warn("setup: the folder {} cannot be made: {}", path, error.what());
                folder.clear();
            }
        }
        std::error_code error;
        // The error_code form reports a failed check as not a folder instead of throwing.
        if (!folder.empty() && !fs::is_directory(folder, error)) folder.clear();
    }
    if (folder.empty()) return std::nullopt;
    // "/opt/./p/../q/" becomes "/opt/q/", and "/." becomes "/", which then gets the product folder
    // below.
    folder = fs::path(folder).lexically_normal().string();
    // The root folder itself is no place for a program's files.
    if (withoutTrailingSeparators(folder) == "/") folder = std::string("/") + kProductName;
    return withoutTrailingSeparators(folder);
}

}  // namespace parlune::setup
