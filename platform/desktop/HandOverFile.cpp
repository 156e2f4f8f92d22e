// New names for the wallpaper file handed to desktops that watch it by name.
#include "platform/desktop/HandOverFile.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/root/DataRoot.h"

namespace parlune::platform {
namespace {

constexpr char kPrefix[] = "wallpaper-";
constexpr char kSuffix[] = ".bmp";
constexpr std::size_t kDigits = 16;

std::string nameFor(std::uint64_t stamp) {
    char digits[kDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(stamp));
    return std::string(kPrefix) + digits + kSuffix;
}

bool isHandOverName(const std::string& name) {
    const std::size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    if (name.size() != prefix + kDigits + suffix || name.compare(0, prefix, kPrefix) != 0 ||
        name.compare(prefix + kDigits, suffix, kSuffix) != 0)
        return false;
    for (std::size_t i = prefix; i < prefix + kDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

std::filesystem::path handOverFolder() { return dataRoot() / "desktop"; }

std::optional<std::filesystem::path> makeHandOverFile(const std::filesystem::path& source, std::string& error) {
    const std::filesystem::path folder = handOverFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Nanoseconds of the wall clock: later than any name an earlier run made, and a
    // name taken already (another program, the same nanosecond) moves on by one.
    auto stamp = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    for (int attempt = 0; attempt < 64; ++attempt, ++stamp) {
        const std::filesystem::path target = folder / nameFor(stamp);
        // A hard link costs nothing and keeps this picture even when the converter
        // replaces its file with the next one.
        if (::link(source.c_str(), target.c_str()) == 0) return target;
        if (errno == EEXIST) continue;
        if (errno == ENOENT) {
            error = "the wallpaper file " + source.string() + " is gone";
            return std::nullopt;
        }
        // Another volume, or a file system without links: a copy, made only if the name is free.
        if (std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, ec)) return target;
        if (std::filesystem::exists(target, ec)) continue;
        error = "cannot copy the wallpaper to " + target.string() + ": " + ec.message();
        return std::nullopt;
    }
    error = "no free file name in " + folder.string();
    return std::nullopt;
}

void removeEarlierHandOverFiles(const std::filesystem::path& kept) {
    std::error_code ec;
    const std::string keptName = kept.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(kept.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (isHandOverName(name) && name < keptName) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace parlune::platform
