// Registry readers and writer, the catalogue tables and the settings load of the player.
#include "player/PlayerSettings.h"

#include <algorithm>
#include <cstring>

#include "catalogue/Catalogue.h"
#include "platform/log/Log.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Decimal.h"
#include "player/PlayerNames.h"

namespace parlune::player {
namespace {

// The part of the menu font record the tray compares.
constexpr std::size_t kBinaryLimit = 52;

// Period in milliseconds last passed to start_change_timer, reset to 0 by kill_change_timer;
// change_timer_period reports it so callers need not ask the window.
unsigned ChangeTimerPeriod = 0;
// Ids whose registration succeeded, in the order register_hot_keys tries them; unregister_hot_keys
// empties it after releasing all four ids.
std::vector<int> HotKeysRegistered;

// Joins a section name under the shared settings root with a backslash, so every reader and the
// writer below address the same key below HKEY_CURRENT_USER.
std::string sectionPath(const std::string& section) {
    return std::string(parlune::names::kSettingsRoot) + "\\" + section;
}

// Reads a text value of an open key; false when it is missing, not text or too long.
bool queryKeyText(HKEY key, const std::string& name, std::string& text) {
    return RegQueryText(key, name, text, kValueLimit) == ERROR_SUCCESS;
}

bool queryText(const std::string& section, const std::string& name, std::string& text) {
    HKEY key = 0;
    // A section that cannot be opened returns false before text is touched; get_setting_string
    // clears its own target for that case.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, sectionPath(section), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    const bool read = queryKeyText(key, name, text);
    // Closed whether or not the value was read, so a failed read leaves no open key behind.
    RegCloseKey(key);
    return read;
}

// One section's values read through one open key: a group's hundreds of values would
// otherwise each open the section again. Reads the same as the readers above.
class SectionReader {
public:
    // Reset to 0 on failure so the readers answer empty text or 0 and the destructor closes
    // nothing.
    explicit SectionReader(const std::string& section) {
        if (RegOpenKeyEx(HKEY_CURRENT_USER, sectionPath(section), 0, KEY_ALL_ACCESS, &m_key) != ERROR_SUCCESS) m_key = 0;
    }
    ~SectionReader() {
        if (m_key) RegCloseKey(m_key);
    }
    // Copies are refused because two readers would close the same key twice.
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;
    std::string text(const std::string& name) const {
        std::string value;
        // A section that was never opened and an unreadable value both give empty text, as
        // get_setting_string does.
        if (!m_key || !queryKeyText(m_key, name, value)) value.clear();
        return value;
    }
    std::int32_t integer(const std::string& name) const {
        std::string value;
        // Unreadable values give 0, readable ones follow the leading-digits rule: "12abc" gives
        // 12, "abc" gives 0.
        return m_key && queryKeyText(m_key, name, value) ? text_to_int(value) : 0;
    }

private:
    HKEY m_key = 0;
};

int picturesOf(int group) { return group_picture_count(group); }

// Upper-cased copy, letters a to z only, for the favourites' order.
std::string sortKey(const std::string& text) {
    return parlune::platform::asciiUpper(text);
}

}  // namespace

// Example: " -42x" reads as -42, since the scan stops at the first character after the digits.
std::int32_t text_to_int(std::string_view text) { return parlune::platform::leadingDecimal(text); }

std::int32_t get_setting_int(const std::string& section, const std::string& name) {
    std::string text;
    // A missing value and a value without digits both give 0, so a caller cannot tell them apart.
    return queryText(section, name, text) ? text_to_int(text) : 0;
}

void get_setting_string(std::string& target, const std::string& section, const std::string& name) {
    if (!queryText(section, name, target)) target.clear();
}

void save_setting_string(const std::string& section, const std::string& name, const std::string& text) {
    HKEY key = 0;
    // The section is made when missing; when it cannot be made or opened, the write is dropped
    // without any report.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, sectionPath(section), &key) != ERROR_SUCCESS) return;
    RegSetText(key, name, text);
    RegCloseKey(key);
}

bool read_binary_value(std::vector<std::uint8_t>& target, const std::string& keyPath, const std::string& name) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    DWORD type = 0;
    // The first query passes no buffer and only learns the value's size, which the second query's
    // buffer is made to hold.
    LONG result = RegQueryValueEx(key, name, &type, nullptr, &size);
    bool read = false;
    if (result == ERROR_SUCCESS) {
        std::vector<std::uint8_t> whole(size);
        result = RegQueryValueEx(key, name, &type, whole.data(), &size);
        if (result == ERROR_SUCCESS) {
            // Only the first kBinaryLimit bytes are kept: a 92-byte value keeps 52, a 40-byte one
            // keeps all 40. The target is replaced only after both queries succeed.
            whole.resize(std::min<std::size_t>(size, kBinaryLimit));
            target = std::move(whole);
            read = true;
        }
    }
    RegCloseKey(key);
    return read;
}

std::string cut_text(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Example: cutting "ab" followed by a two-byte character to 3 bytes finds a continuation byte
    // at index 3, steps back to 2 and gives "ab", dropping the whole character. Indexing at end is
    // valid because end is below the text's size here.
    std::size_t end = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

void clear_picture_table() {
    // Releases every record and leaves each slot empty.
    for (auto& entry : PictureTable) entry.reset();
}

void free_picture_table() { clear_picture_table(); }

PictureRecord* alloc_picture_slot(int group, int slot) {
    // A negative index means (group, slot) lies outside the table; nothing is made then.
    const int index = table_index(group, slot);
    if (index < 0) return nullptr;
    auto& entry = PictureTable[static_cast<std::size_t>(index)];
    if (entry)
        *entry = PictureRecord{};
    else
        entry = std::make_unique<PictureRecord>();
    return entry.get();
}

void load_screen_saver_settings() {
    // A missing value leaves the interval at 0.
    Settings.ScreenSaverCycleInterval = get_setting_int(names::kScreenSaver, names::kScreenSaverCycleInterval);
}

void count_enabled_pictures() {
    std::int32_t total = 0;
    // Only groups up to kMaxGroups count. Example: counts 5, 0 and 7 with the third group disabled
    // give a total of 5.
    const int groups = std::min(Settings.NumberOfGroups, kMaxGroups);
    for (int g = 1; g <= groups; ++g) {
        const int n = picturesOf(g);
        if (n > 0 && group_enabled(g)) total += n;
    }
    TotalPictures = total;
}

void trim_history() {
    const std::int32_t total = TotalPictures;
    // Entries that no longer name a picture are dropped, the others keep their order.
    std::int32_t kept = 0;
    // History slots are numbered from 1. Valid entries slide down over dropped ones, so the
    // relative order of those kept does not change.
    for (std::int32_t i = 1; i <= HistoryCount && i < kHistoryEntries; ++i) {
        const std::uint32_t v = CycleHistory[static_cast<std::size_t>(i)];
        // max(total, 0) keeps a negative total from turning into a huge unsigned bound.
        if (v >= 1 && v <= static_cast<std::uint32_t>(std::max(total, 0)))
            CycleHistory[static_cast<std::size_t>(++kept)] = v;
    }
    HistoryCount = kept;
    if (total <= 2) {
        // One picture: no history; two: just the last one shown.
        const std::int32_t keep = std::min(HistoryCount, std::max(total - 1, 0));
        const std::int32_t from = HistoryCount - keep;
        for (std::int32_t i = 1; i <= keep; ++i)
            CycleHistory[static_cast<std::size_t>(i)] = CycleHistory[static_cast<std::size_t>(from + i)];
        HistoryCount = keep;
        return;
    }
    if (HistoryCount >= total) {
        // Half the pictures, rounded up, stay. Example: five pictures and six entries keep entries
        // 4 to 6, moved into slots 1 to 3.
        const std::int32_t half = total / 2 + total % 2;
        const std::int32_t from = HistoryCount - half;
        for (std::int32_t i = 1; i <= half; ++i)
            CycleHistory[static_cast<std::size_t>(i)] = CycleHistory[static_cast<std::size_t>(from + i)];
        HistoryCount = half;
    }
}

void load_history() {
    const SectionReader data(names::kData);
    HistoryCount = data.integer(names::kNumberCycled);
    // A stored count that reaches the picture count, or is negative, discards the whole saved
    // history. TotalPictures must already have been counted when this runs.
    if (HistoryCount >= TotalPictures || HistoryCount < 0) HistoryCount = 0;
    for (std::int32_t i = 1; i <= HistoryCount; ++i)
        CycleHistory[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(data.integer(names::kCycleHistoryPrefix + std::to_string(i)));
    trim_history();
}

void sort_favourites() {
    for (std::int32_t i = 1; i <= FavouriteCount; ++i) {
        for (std::int32_t j = i + 1; j <= FavouriteCount; ++j) {
            auto& a = FavouriteTable[static_cast<std::size_t>(i)];
            auto& b = FavouriteTable[static_cast<std::size_t>(j)];
            // Slot 1 of each group holds its header, so picture p lives in slot p + 1.
            const PictureRecord* ra = picture_record(a.group, a.picture + 1);
            const PictureRecord* rb = picture_record(b.group, b.picture + 1);
            // Favourites are ordered by upper-cased description. Entries without a record get an
            // empty key and sort first.
            const std::string ka = ra ? sortKey(ra->Detail) : std::string();
            const std::string kb = rb ? sortKey(rb->Detail) : std::string();
            if (std::strcmp(ka.c_str(), kb.c_str()) > 0) std::swap(a, b);
        }
    }
}

void start_change_timer(unsigned periodMs) {
    SetTimer(PlayerWindow, kChangeTimerId, periodMs, nullptr);
    // The period is recorded whatever SetTimer returns.
    ChangeTimerPeriod = periodMs;
}

void kill_change_timer() {
    KillTimer(PlayerWindow, kChangeTimerId);
    ChangeTimerPeriod = 0;
}

unsigned change_timer_period() { return ChangeTimerPeriod; }

void unregister_hot_keys() {
    // All four ids are released whether or not they were registered, so this can run before any
    // registration.
    for (int id : {kHotKeyCycle, kHotKeySuspend, kHotKeyReverseCycle, kHotKeyFavouritesCycle})
        playerSystem().unregisterHotKey(PlayerWindow, id);
    HotKeysRegistered.clear();
}

void register_hot_keys() {
    struct Row {
        int id;
        // A reference into Settings, read only while the rows are walked below.
        const std::string& enabled;
        std::int32_t modifier;
        std::int32_t key;
    };
    const Row rows[] = {
        {kHotKeyCycle, Settings.HotKeyCycle, Settings.CycleModifier, Settings.CycleKeyCode},
        {kHotKeySuspend, Settings.HotKeySuspend, Settings.SuspendModifier, Settings.SuspendKeyCode},
        {kHotKeyReverseCycle, Settings.HotKeyReverseCycle, Settings.ReverseCycleModifier,
         Settings.ReverseCycleKeyCode},
        {kHotKeyFavouritesCycle, Settings.HotKeyFavouritesCycle, Settings.FavouritesCycleModifier,
         Settings.FavouritesCycleKeyCode},
    };
    for (const Row& row : rows) {
        if (!isTrue(row.enabled)) continue;
        // A registration that fails is simply left out of HotKeysRegistered; the remaining rows
        // are still tried.
        if (playerSystem().registerHotKey(PlayerWindow, row.id, static_cast<unsigned>(row.modifier),
                                          static_cast<unsigned>(row.key)))
            HotKeysRegistered.push_back(row.id);
    }
}

// Returns a copy, so callers cannot change the recorded list.
std::vector<int> registered_hot_keys() { return HotKeysRegistered; }

namespace {

// Puts back the favourite marks the player added and has not saved yet, where the same
// file is still at that place, so a reload does not lose them.
void reapply_added_favourites() {
    for (const AddedFavourite& added : AddedFavourites) {
        PictureRecord* record = picture_record(added.group, added.picture + 1);
        // The mark returns only where the record exists, the picture is within its group's count
        // and the record holds the same path as when it was marked.
        if (!record || added.picture > picturesOf(added.group) || record->Text != added.path) continue;
        // A mark the registry already carries was listed by load_settings; skipping it here keeps
        // the entry from appearing twice.
        if ((record->Flags & 0x80) != 0) continue;
        record->Flags |= 0x80;
        // Past kMaxFavourites the flag is still set, but no table entry is added.
        if (FavouriteCount < kMaxFavourites) FavouriteTable[static_cast<std::size_t>(++FavouriteCount)] = {added.group, added.picture};
    }
}

}  // namespace

void load_settings() {
    // The random state is reseeded from the clock on every load.
    RandomState = static_cast<std::uint32_t>(playerSystem().nowSeconds());
    // Hot keys are released first and registered again only at the end, when no configuration runs
    // and there are pictures.
    unregister_hot_keys();
    // The screen saver's one-second timer stays while its mode lasts.
    if (!ScreenSaverMode) kill_change_timer();

    const std::int32_t applied_picture = get_setting_int(names::kWallPaper, names::kAppliedPicture);
    const std::int32_t applied_group = get_setting_int(names::kWallPaper, names::kAppliedGroup);
    PlayerGroup = applied_group;
    PlayerPicture = applied_picture;
    // A missing applied group or picture (read as 0) resumes at 1, while PlayerGroup and
    // PlayerPicture keep the 0.
    ResumeGroup = applied_group == 0 ? 1 : applied_group;
    ResumePicture = applied_picture == 0 ? 1 : applied_picture;

    PlayerSettings& s = Settings;
    const std::string p = names::kProperties;
    s.CycleMethod = get_setting_int(p, names::kCycleMethod);
    s.ChangeInterval = get_setting_int(p, names::kChangeInterval);
    get_setting_string(s.ChangeTimer, p, names::kChangeTimer);
    get_setting_string(s.DisableScreenSaver, p, names::kDisableScreenSaver);
    get_setting_string(s.HotKeySuspend, p, names::kHotKeySuspend);
    get_setting_string(s.HotKeyCycle, p, names::kHotKeyCycle);
    get_setting_string(s.HotKeyFavouritesCycle, p, names::kHotKeyFavouritesCycle);
    get_setting_string(s.HotKeyReverseCycle, p, names::kHotKeyReverseCycle);
    get_setting_string(s.StartUpChange, p, names::kStartUpChange);
    get_setting_string(s.CycleFavouritesOnly, p, names::kCycleFavouritesOnly);
    get_setting_string(s.FastWallPaperChange, p, names::kFastWallpaperChange);
    s.ResampleFilterType = get_setting_int(p, names::kResampleFilterType);
    s.FavouritesCycleKeyCode = get_setting_int(p, names::kFavouritesCycleKeyCode);
    s.FavouritesCycleModifier = get_setting_int(p, names::kFavouritesCycleModifier);
    s.CycleKeyCode = get_setting_int(p, names::kCycleKeyCode);
    s.ReverseCycleKeyCode = get_setting_int(p, names::kReverseCycleKeyCode);
    s.CycleModifier = get_setting_int(p, names::kCycleModifier);
    s.ReverseCycleModifier = get_setting_int(p, names::kReverseCycleModifier);
    s.SuspendKeyCode = get_setting_int(p, names::kSuspendKeyCode);
    s.SuspendModifier = get_setting_int(p, names::kSuspendModifier);
    get_setting_string(s.ResampleImage, p, names::kResampleImage);
    get_setting_string(s.TransparentDesktopText, p, names::kTransparentDesktopText);
    s.DesktopTextBackgroundColour = get_setting_int(p, names::kDesktopTextBackgroundColour);
    s.DesktopTextForeColour = get_setting_int(p, names::kDesktopTextForeColour);
    load_screen_saver_settings();
    // When TransparentDesktopText is empty or missing, the stored foreground colour is replaced by
    // 0xFFFFFF.
    if (s.TransparentDesktopText.empty()) s.DesktopTextForeColour = 0xFFFFFF;

    // In screen saver mode the countdown keeps the saver's interval, set when the saver started.
    if (!ScreenSaverMode) Countdown = s.ChangeInterval;

    // One read snapshot for the group count and the whole catalogue: a consistent view of
    // it, far cheaper than one read transaction per value, and never in the way of the
    // configuration program or the converter writing meanwhile.
    RegistrySnapshot snapshot;
    s.NumberOfGroups = get_setting_int(names::kGroupDetails, names::kNumberOfGroups);
    // The favourites table is rebuilt from the display-method flags read below.
    FavouriteCount = 0;
    free_picture_table();

    // The catalogue allows 250 groups of 400 pictures; anything the registry claims
    // beyond that is not loaded.
    const int groups = std::clamp(s.NumberOfGroups, 0, kMaxGroups);
    s.NumberOfGroups = groups;
    for (int g = 1; g <= groups; ++g) {
        // One open key per group, closed at the end of each iteration.
        const SectionReader section(names::kGroupSectionPrefix + std::to_string(g));
        const std::string name = section.text(names::kGroupName);
        const int n = std::clamp(section.integer(names::kNumberOfPictures), 0, kMaxPicturesPerGroup);
        const std::int32_t enabled = section.integer(names::kGroupEnabled);
        PictureRecord* header = alloc_picture_slot(g, 1);
        header->Text = cut_text(name, kMaxPathLength);
        // The header's Detail holds the group's picture count as decimal text, and its Flags the
        // enabled value.
        header->Detail = std::to_string(n);
        header->Flags = enabled;
        // After the loop this holds the last group's count.
        LastPictureCount = n;
        for (int m = 1; m <= n; ++m) {
            const std::string suffix = std::to_string(m);
            const std::string path = section.text(names::kPictureName + suffix);
            const std::string desc = section.text(names::kPictureDesc + suffix);
            const std::int32_t method = section.integer(names::kDisplayMethod + suffix);
            PictureRecord* record = alloc_picture_slot(g, m + 1);
            record->Text = cut_text(path, kMaxPathLength);
            // A shorter Text means the path was cut.
            if (record->Text.size() < path.size())
                parlune::log::warn("Picture {} of group \"{}\" has a path of {} bytes, more than the {} the player "
                                   "keeps; it is cut and the picture cannot be shown: \"{}\"",
                                   m, name, path.size(), kMaxPathLength, path);
            record->Detail = cut_text(desc, 51);
            record->Flags = method;
            // Bit 0x80 of the display method marks a favourite, which is listed as (group,
            // picture).
            if ((method & 0x80) != 0 && FavouriteCount <= 500)
                FavouriteTable[static_cast<std::size_t>(++FavouriteCount)] = {g, m};
            FavouriteCursor = 0;
        }
    }
    // Ended before anything below can wait on an event loop, where later reads must see
    // what other programs write.
    snapshot.end();
    // Added marks are applied after the registry's own marks are loaded, so unsaved ones join them
    // without duplicating.
    reapply_added_favourites();

    // Kept so that, when nothing restarts below, the history is trimmed only if the picture count
    // changed.
    const std::int32_t previous_total = TotalPictures;
    count_enabled_pictures();

    // While configuration runs or no pictures are enabled, the timer and hot keys stay off and the
    // saved history is not reread.
    if (!ConfigurationRunning && TotalPictures != 0) {
        // The minute timer starts only with the ChangeTimer option on, outside screen saver mode
        // and when not suspended.
        if (!ScreenSaverMode && isTrue(s.ChangeTimer) && !Suspended) start_change_timer(playerSystem().minuteMs());
        register_hot_keys();
        load_history();
        // Sorted last, once the reapplied favourites are in the table.
        sort_favourites();
    } else if (TotalPictures != previous_total) {
        trim_history();
    }
}

}  // namespace parlune::player
