// GNOME's background settings through the gsettings tool.
#include "platform/desktop/GnomeBackground.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

// posix_spawnp is passed environ, so gsettings runs with this program's own environment.
extern char** environ;

namespace parlune::platform {

bool inGnomeSession() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    if (!value) return false;
    // A colon-separated list such as "ubuntu:GNOME"; entries compare without regard to case.
    std::string list(value);
    std::size_t start = 0;
    // The loop runs while start <= size, so the entry after a final colon is checked too; for
    // "ubuntu:gnome" it checks "UBUNTU", then "GNOME", and returns true.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        for (char& c : entry)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (entry == "GNOME") return true;
        start = end + 1;
    }
    return false;
}

std::string fileUri(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

// Centre, and any value the switch does not name, gives "centered".
const char* gnomePictureOption(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile: return "wallpaper";
    case WallpaperPlacement::Stretch: return "stretched";
    case WallpaperPlacement::Centre: break;
    }
    return "centered";
}

namespace {

// One "gsettings set org.gnome.desktop.background <key> <value>" run, waited for.
bool gsettingsSet(const std::string& key, const std::string& value) {
    std::vector<std::string> args = {"gsettings", "set", "org.gnome.desktop.background", key, value};
    std::vector<char*> argv;
    // The pointers stay valid because args is not changed after this; argv ends with the null
    // entry that posix_spawnp needs.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "gsettings", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A wait interrupted by a signal is retried; any other waitpid error counts as failure.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    // Only a normal exit with status 0 counts as success; a child ended by a signal fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool setGnomeBackground(const std::string& file, WallpaperPlacement placement) {
    // With no file, only picture-options is set; the picture keys keep their old values.
    if (file.empty()) return gsettingsSet("picture-options", "none");
    const std::string uri = fileUri(file);
    bool ok = gsettingsSet("picture-uri", uri);
    // Each call comes before "&& ok", so all three runs happen even after an earlier one fails.
    ok = gsettingsSet("picture-uri-dark", uri) && ok;
    ok = gsettingsSet("picture-options", gnomePictureOption(placement)) && ok;
    return ok;
}

}  // namespace parlune::platform
