// configui_catalogue: writes a picture catalogue into the settings store of PARLUNE_ROOT,
// for the configuration program's benchmark and for the screenshot script.
//   configui_catalogue demo <folder> [<group> <picture>]
//       one group per subfolder of <folder> (in name order), one picture per file in it,
//       described by its name without the extension, placed in turn centred, tiled,
//       stretched and stretched keeping its ratio, every second one a favourite; the third
//       group takes no part in the changes. The picture given (1-based numbers, in name
//       order) is recorded as the applied wallpaper, so the window opens on it
//   configui_catalogue full <picture> <groups> <pictures> [favourites]
//       <groups> groups of <pictures> pictures, all showing <picture>; with "favourites"
//       every picture is a favourite
// Both also turn the tip of the day off, so the main window is shown alone.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "platform/desktop/Desktop.h"
#include "platform/registry/RegistryBatch.h"

namespace {

namespace fs = std::filesystem;
using namespace parlune::names;

// method -1: the demo's mix of placements and favourites.
void writeGroup(std::int32_t n, const std::string& name, const std::vector<std::string>& paths,
                const std::vector<std::string>& descriptions, TDisplayMethod method, bool enabled = true) {
    PutCatalogueField(cfName, 1, n, Variant(name));
    PutCatalogueField(cfInfo, 1, n, Variant(static_cast<std::int32_t>(paths.size())));
    PutCatalogueField(cfFlags, 1, n, Variant(enabled ? 1 : 0));
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const auto record = static_cast<std::int32_t>(k + 2);
        PutCatalogueField(cfName, record, n, Variant(paths[k]));
        PutCatalogueField(cfInfo, record, n, Variant(descriptions[k]));
        const TDisplayMethod mixed = static_cast<TDisplayMethod>(k % 4) | (k % 2 == 1 ? dmFavourite : 0);
        PutCatalogueField(cfFlags, record, n, Variant(method >= 0 ? method : mixed));
    }
}

std::vector<fs::path> sortedEntries(const fs::path& folder, bool folders) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        if (folders ? entry.is_directory() : entry.is_regular_file()) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

int writeDemo(const fs::path& folder, int appliedGroup, int appliedPicture) {
    const std::vector<fs::path> groups = sortedEntries(folder, true);
    std::int32_t n = 0;
    std::string applied;
    for (const fs::path& group : groups) {
        std::vector<std::string> paths, descriptions;
        for (const fs::path& file : sortedEntries(group, false)) {
            paths.push_back(file.string());
            descriptions.push_back(file.stem().string());
        }
        ++n;
        writeGroup(n, group.filename().string(), paths, descriptions, -1, n != 3);
        if (n == appliedGroup && appliedPicture >= 1 && appliedPicture <= static_cast<int>(paths.size()))
            applied = paths[static_cast<std::size_t>(appliedPicture - 1)];
    }
    SaveSetting(kNumberOfGroups, kGroupDetails, std::to_string(n));
    if (!applied.empty()) {
        SaveSetting("AppliedGroup", kWallPaper, std::to_string(appliedGroup));
        SaveSetting("AppliedPicture", kWallPaper, std::to_string(appliedPicture));
        WriteRegString(std::string("\\") + kDesktopKey, kWallPaperValue, applied);
    }
    return 0;
}

int writeFull(const std::string& picture, int groups, int pictures, bool favourites) {
    std::vector<std::string> paths(static_cast<std::size_t>(pictures), picture);
    std::vector<std::string> descriptions;
    for (int k = 1; k <= pictures; ++k) descriptions.push_back("Picture " + std::to_string(k));
    for (int n = 1; n <= groups; ++n)
        writeGroup(n, "Group " + std::to_string(n), paths, descriptions, favourites ? dmFavourite : dmCentre);
    SaveSetting(kNumberOfGroups, kGroupDetails, std::to_string(groups));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: configui_catalogue demo <folder> [<group> <picture>]\n"
                         "       configui_catalogue full <picture> <groups> <pictures> [favourites]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return usage();
    SettingsRegistry = std::make_unique<TRegistry>();
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    SettingsRegistry->DeleteKey(std::string("\\") + kSettingsRoot);
    RegistryBatch batch;
    SaveSetting("ShowTipForm", kProperties, "False");
    int result = 0;
    if (args[0] == "demo") {
        result = writeDemo(args[1], args.size() > 3 ? std::stoi(args[2]) : 0, args.size() > 3 ? std::stoi(args[3]) : 0);
    } else if (args[0] == "full" && args.size() >= 4) {
        result = writeFull(args[1], std::stoi(args[2]), std::stoi(args[3]), args.size() > 4 && args[4] == "favourites");
    } else {
        return usage();
    }
    if (batch.commit() != ERROR_SUCCESS) {
        std::fprintf(stderr, "configui_catalogue: the settings store could not be written\n");
        return 1;
    }
    return result;
}
