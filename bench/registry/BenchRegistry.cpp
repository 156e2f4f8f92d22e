// Saves and loads a full settings tree the way the configuration program does: every
// setting, the catalogue counters and a catalogue of 250 groups of 400 pictures, all
// through the settings accessors. Prints a table and the FIGURE lines. The load is timed
// twice: value by value as the accessors read one setting at a time (each read its own
// view of the store), and inside a read snapshot as a loader of the whole tree reads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/CatalogueState.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistrySnapshot.h"

namespace {

constexpr int kGroups = MaxGroups;
constexpr int kPictures = MaxPicturesPerGroup;
constexpr int kRuns = 3;

std::string groupSection(int n) { return "Group" + std::to_string(n); }

// A private store unless the caller chose one: a benchmark never writes the user's tree.
void useScratchRoot() {
    if (std::getenv("PARLUNE_ROOT")) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "parlune-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    setenv("PARLUNE_ROOT", pattern.c_str(), 1);
}

void saveFullTree() {
    // One batch for the whole tree, as the settings save makes one for its own values.
    RegistryBatch batch;
    CatalogueState.NumberOfGroups = kGroups;
    SaveSettings();
    for (int g = 1; g <= kGroups; ++g) {
        const std::string section = groupSection(g);
        SaveSetting("Name", section, "Group of pictures " + std::to_string(g));
        SaveSetting("NumberOfPictures", section, std::to_string(kPictures));
        SaveSetting("GroupEnabled", section, g % 7 == 0 ? "0" : "1");
        for (int m = 1; m <= kPictures; ++m) {
            const std::string number = std::to_string(m);
            SaveSetting("PictureName" + number, section,
                        "/home/user/Pictures/Wallpapers/group " + std::to_string(g) + "/picture-" + number + ".jpg");
            SaveSetting("PictureDesc" + number, section, "Picture " + number + " of group " + std::to_string(g));
            SaveSetting("DisplayMethod" + number, section, std::to_string((m * 37) & 0xBB));
        }
    }
    SaveSetting("NumberOfGroups", parlune::names::kGroupDetails, std::to_string(kGroups));
    if (batch.commit() != ERROR_SUCCESS) {
        std::fprintf(stderr, "the save did not commit\n");
        std::exit(1);
    }
}

// Returns the number of picture values read, to check that the load saw the whole tree.
long loadFullTree() {
    LoadSettings();
    long values = 0;
    for (int g = 1; g <= CatalogueState.NumberOfGroups; ++g) {
        const std::string section = groupSection(g);
        const std::string name = GetSetting("Name", section);
        int pictures = 0;
        GetSettingInt("NumberOfPictures", section, pictures);
        const std::string enabled = GetSetting("GroupEnabled", section);
        pictures = std::clamp(pictures, 0, MaxPicturesPerGroup);
        for (int m = 1; m <= pictures; ++m) {
            const std::string number = std::to_string(m);
            values += !GetSetting("PictureName" + number, section).empty();
            values += !GetSetting("PictureDesc" + number, section).empty();
            int method = -1;
            values += GetSettingInt("DisplayMethod" + number, section, method);
        }
        values += !name.empty() && !enabled.empty();
    }
    return values;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
    useScratchRoot();
    SettingsRegistry = std::make_unique<TRegistry>();
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    SettingsRegistry->DeleteKey(std::string("\\") + parlune::names::kSettingsRoot);

    const long expected = static_cast<long>(kGroups) * kPictures * 3 + kGroups;
    std::vector<double> saves, loads, snapshotLoads;
    std::printf("full tree: settings + %d groups x %d pictures (%ld catalogue values)\n", kGroups, kPictures, expected);
    std::printf("%-6s %12s %12s %16s\n", "run", "save (s)", "load (s)", "snapshot (s)");
    for (int run = 1; run <= kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        saveFullTree();
        saves.push_back(seconds(std::chrono::steady_clock::now() - start));

        SettingsRegistry = std::make_unique<TRegistry>();   // as a fresh program start
        Settings = TSettings();
        CatalogueState = TCatalogueState();
        start = std::chrono::steady_clock::now();
        const long values = loadFullTree();
        loads.push_back(seconds(std::chrono::steady_clock::now() - start));
        if (values != expected) {
            std::fprintf(stderr, "load saw %ld of %ld values\n", values, expected);
            return 1;
        }

        SettingsRegistry = std::make_unique<TRegistry>();
        Settings = TSettings();
        CatalogueState = TCatalogueState();
        start = std::chrono::steady_clock::now();
        long snapshotValues = 0;
        {
            RegistrySnapshot snapshot;
            snapshotValues = loadFullTree();
        }
        snapshotLoads.push_back(seconds(std::chrono::steady_clock::now() - start));
        if (snapshotValues != expected) {
            std::fprintf(stderr, "load in a snapshot saw %ld of %ld values\n", snapshotValues, expected);
            return 1;
        }
        std::printf("%-6d %12.3f %12.3f %16.3f%s\n", run, saves.back(), loads.back(), snapshotLoads.back(),
                    run == 1 ? "  (save into an empty store)" : "");
    }
    // The slowest run counts: the first save builds the tree, later ones overwrite it.
    const double save = *std::max_element(saves.begin(), saves.end());
    const double load = *std::max_element(loads.begin(), loads.end());
    const double snapshotLoad = *std::max_element(snapshotLoads.begin(), snapshotLoads.end());
    std::printf("targets: save < 1 s, load < 0.5 s\n");
    std::printf("FIGURE registry.save_full_tree %.3f s\n", save);
    std::printf("FIGURE registry.load_full_tree %.3f s\n", load);
    std::printf("FIGURE registry.load_full_tree_snapshot %.3f s\n", snapshotLoad);
    return 0;
}
