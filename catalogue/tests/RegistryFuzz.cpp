// Fuzz target: a settings tree that another program (or a disk fault) has filled with
// anything. The input becomes rows written straight into the registry database: keys
// below the settings root and the desktop keys, with values of any type, any storage
// class and any length, and keys whose parent is any other key (loops included). The
// configuration program then loads its settings, reads the catalogue, renames and
// deletes sections and saves; the only failure allowed is the registry's own read error
// for a value that is not text.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"

namespace {

// Sections and keys the readers look at, as paths below HKEY_CURRENT_USER.
const char* const kKeyPaths[] = {
    "Software\\VB and VBA Program Settings\\Parlune\\Properties",
    "Software\\VB and VBA Program Settings\\Parlune\\ScreenSaver",
    "Software\\VB and VBA Program Settings\\Parlune\\WallPaper",
    "Software\\VB and VBA Program Settings\\Parlune\\Data",
    "Software\\VB and VBA Program Settings\\Parlune\\Group Details",
    "Software\\VB and VBA Program Settings\\Parlune\\Group1",
    "Software\\VB and VBA Program Settings\\Parlune\\Group2",
    "Software\\VB and VBA Program Settings\\Parlune\\Group3",
    "Control Panel\\Desktop",
    "Control Panel\\Colors",
};

// Value names the readers ask for; the input may also bring names of its own.
const char* const kValueNames[] = {
    "CycleMethod", "Preview", "TipIndex", "PictureLoadPath", "Password", "SoftenFilter1", "SharpenFilter4",
    "SoftenFilter10", "ResampleFilterType", "AppliedPicture", "AppliedGroup", "NumberCycled", "NumberOfGroups",
    "Name", "NumberOfPictures", "GroupEnabled", "PictureName1", "PictureDesc1", "DisplayMethod1", "PictureName2",
    "DisplayMethod2", "DeactivateOnMouseMove", "ScreenSaverCycleInterval", "Background", "WallPaper",
    "WallPaperStyle", "TileWallPaper", "DesktopTextForeColour",
};

sqlite3* g_db = nullptr;
std::filesystem::path g_root;   // removed again when the fuzzer ends

void exec(const char* sql) { sqlite3_exec(g_db, sql, nullptr, nullptr, nullptr); }

// The id of the key at path below the hive, made when missing (straight in the table).
std::int64_t keyAt(const std::string& path) {
    std::int64_t parent = 1;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t to = path.find('\\', from);
        if (to == std::string::npos) to = path.size();
        const std::string name = path.substr(from, to - from);
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(g_db, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2", -1, &find, nullptr);
        sqlite3_bind_int64(find, 1, parent);
        sqlite3_bind_text(find, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        std::int64_t id = 0;
        if (sqlite3_step(find) == SQLITE_ROW) id = sqlite3_column_int64(find, 0);
        sqlite3_finalize(find);
        if (id == 0) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(g_db, "INSERT INTO keys(parent, name) VALUES(?1, ?2)", -1, &insert, nullptr);
            sqlite3_bind_int64(insert, 1, parent);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_finalize(insert);
            id = sqlite3_last_insert_rowid(g_db);
        }
        parent = id;
        from = to + 1;
    }
    return parent;
}

void putValue(FuzzedDataProvider& in) {
    const std::int64_t key = keyAt(kKeyPaths[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeyPaths) - 1)]);
    const std::string name = in.ConsumeBool()
                                 ? kValueNames[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kValueNames) - 1)]
                                 : in.ConsumeRandomLengthString(40);
    // Mostly the types the registry knows; sometimes any number at all.
    const std::int64_t type = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int64_t>(0, 4)
                                               : in.ConsumeIntegral<std::int64_t>();
    const std::string data = in.ConsumeRandomLengthString(300);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(g_db, "INSERT OR REPLACE INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)", -1, &s,
                       nullptr);
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_text(s, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, type);
    // The data column as any storage class another program could have left in it.
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: sqlite3_bind_blob(s, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT); break;
    case 1: sqlite3_bind_text(s, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT); break;
    case 2: sqlite3_bind_int64(s, 4, in.ConsumeIntegral<std::int64_t>()); break;
    case 3: sqlite3_bind_double(s, 4, in.ConsumeFloatingPoint<double>()); break;
    default: sqlite3_bind_zeroblob(s, 4, in.ConsumeIntegralInRange<int>(0, 1 << 16)); break;
    }
    sqlite3_step(s);
    sqlite3_finalize(s);
}

void reparentKey(FuzzedDataProvider& in) {
    // Any key (the hives included) under any other, as a damaged file may say.
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(g_db, "UPDATE keys SET parent = ?2 WHERE id = ?1", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, in.ConsumeIntegralInRange<std::int64_t>(1, 20));
    sqlite3_bind_int64(s, 2, in.ConsumeIntegralInRange<std::int64_t>(1, 20));
    sqlite3_step(s);
    sqlite3_finalize(s);
}

void removeRoot() {
    sqlite3_close(g_db);
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

void prepareRoot() {
    // Memory-backed when the machine has it: the registry syncs every commit.
    char pattern[] = "/dev/shm/parlune-registry-fuzz-XXXXXX";
    char fallback[] = "/tmp/parlune-registry-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) folder = mkdtemp(fallback);
    if (!folder) std::abort();
    g_root = folder;
    std::atexit(removeRoot);
    setenv("PARLUNE_ROOT", folder, 1);
    setenv("HOME", folder, 1);
    unsetenv("DISPLAY");
    unsetenv("XDG_CURRENT_DESKTOP");
    // The registry makes its database; this connection then damages it between runs.
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software", &key) != ERROR_SUCCESS) std::abort();
    RegCloseKey(key);
    const std::string file = (g_root / "registry.db").string();
    if (sqlite3_open(file.c_str(), &g_db) != SQLITE_OK) std::abort();
    sqlite3_busy_timeout(g_db, 5000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!g_db) prepareRoot();
    exec("DELETE FROM vals; DELETE FROM keys WHERE id > 2; UPDATE keys SET parent = NULL WHERE id IN (1, 2)");

    FuzzedDataProvider in(data, size);
    const bool save = in.ConsumeBool();
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0) reparentKey(in);
        else putValue(in);
    }

    Settings = TSettings {};
    CatalogueState = TCatalogueState {};
    SettingsRegistry = std::make_unique<TRegistry>();
    try {
        LoadSettings();
        for (std::int32_t group = 1; group <= CatalogueState.NumberOfGroups && group <= 3; ++group) {
            Variant count;
            GetCatalogueField(cfInfo, 1, group, count);
            const std::int32_t pictures = count.isInteger() ? count.asInteger() : 0;
            for (std::int32_t record = 1; record <= pictures + 1 && record <= 4; ++record)
                for (TCatalogueField field : {cfName, cfInfo, cfFlags}) {
                    Variant value;
                    GetCatalogueField(field, record, group, value);
                }
        }
        ReadRegString("\\Control Panel\\Desktop", "WallPaper");
        (void)GetSysColor(COLOR_BACKGROUND);
        // The wallpaper update reads the desktop values (no display here: nothing is drawn).
        char none[] = "";
        SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, none, 0);
        for (const char* name : {"CycleMethod", "Background", "WallPaperStyle"}) {
            try {
                (void)SettingsRegistry->ReadInteger(name);
            } catch (const ERegistryException&) {
                // Absent or not a double word: raised, as specified.
            }
        }
        SettingsRegistry->GetKeyNames();
        SettingsRegistry->GetValueNames();
        RenameSection("Group2", "Group1");
        RenameSection("Group1", "Group4");
        DeleteSection("Group3");
        if (save) SaveSettings();
    } catch (const ERegistryException&) {
        // A value that is not text: the registry class's read error, as specified.
    }
    SettingsRegistry.reset();
    return 0;
}
