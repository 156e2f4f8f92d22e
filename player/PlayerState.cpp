// The player's module-level state and the system calls it goes through.
#include "player/PlayerState.h"

#include <algorithm>

namespace parlune::player {

// Default-constructed, so every integer setting starts at 0 and every boolean setting starts as
// empty text, which isTrue reads as false.
PlayerSettings Settings;
// Each slot holds a record or stays empty; table_index maps a (group, slot) pair onto a slot.
std::array<std::unique_ptr<PictureRecord>, kTableEntries> PictureTable;
// Sized one above kMaxFavourites so positions 1..501 index it directly and position 0 stays
// unused.
std::array<FavouriteEntry, kMaxFavourites + 1> FavouriteTable;
std::int32_t FavouriteCount = 0;
std::int32_t FavouriteCursor = 0;
std::array<std::uint32_t, kHistoryEntries> CycleHistory;
std::int32_t HistoryCount = 0;
std::array<std::uint32_t, kHistoryEntries> SavedHistory;
std::int32_t SavedHistoryCount = 0;
std::vector<AddedFavourite> AddedFavourites;

std::int32_t PlayerGroup = 0, PlayerPicture = 0;
std::int32_t ResumeGroup = 0, ResumePicture = 0;
std::int32_t TotalPictures = 0;
std::int32_t LastPictureCount = 0;
std::int32_t Countdown = 0;
std::uint32_t RandomState = 0;

bool Suspended = false;
bool ConfigurationRunning = false;
std::uint64_t ConfigurationProcess = 0;
std::uint64_t ConverterProcess = 0;
bool ScreenSaverMode = false;
HWND ScreenSaverWindow = 0;
HWND PlayerWindow = 0;
std::string InstallFolder;
std::string PreparedFile;
std::int32_t PreparedMethod = 0;
int TrayIconId = 0;
bool PlayerShutDown = false;

// Resetting each pointer frees the records it held; fill({}) sets every favourite back to group 0
// and picture 0.
void reset_player_state() {
    Settings = PlayerSettings{};
    for (auto& entry : PictureTable) entry.reset();
    FavouriteTable.fill({});
    FavouriteCount = FavouriteCursor = 0;
    CycleHistory.fill(0);
    SavedHistory.fill(0);
    HistoryCount = SavedHistoryCount = 0;
    AddedFavourites.clear();
    PlayerGroup = PlayerPicture = ResumeGroup = ResumePicture = 0;
    TotalPictures = LastPictureCount = Countdown = 0;
    RandomState = 0;
    Suspended = ConfigurationRunning = ScreenSaverMode = false;
    ConfigurationProcess = ConverterProcess = 0;
    ScreenSaverWindow = PlayerWindow = 0;
    InstallFolder.clear();
    PreparedFile.clear();
    PreparedMethod = 0;
    TrayIconId = 0;
    PlayerShutDown = false;
}

// Row-major layout, for example group 2, slot 1 gives 2 * 402 + 1 = 805. The largest accepted
// pair, group 250 and slot 401, gives 100901, the last index below kTableEntries (251 * 402).
int table_index(int group, int slot) {
    if (group < 1 || group > kMaxGroups || slot < 1 || slot >= kRowSlots) return -1;
    return group * kRowSlots + slot;
}

// Returns nullptr both for a pair outside the table and for an empty slot inside it.
PictureRecord* picture_record(int group, int slot) {
    const int index = table_index(group, slot);
    return index < 0 ? nullptr : PictureTable[static_cast<std::size_t>(index)].get();
}

// Reads only the leading digits of the header's Detail and stops at the first other character, so
// "12a" gives 12 and empty text gives 0. The count is capped as soon as it passes 400, so "999"
// returns 400 at its third digit and longer digit strings cannot overflow.
int group_picture_count(int group) {
    const PictureRecord* header = picture_record(group, 1);
    if (!header) return 0;
    // The count was clamped to the row when it was stored.
    int count = 0;
    for (char c : header->Detail) {
        if (c < '0' || c > '9') break;
        count = count * 10 + (c - '0');
        if (count > kMaxPicturesPerGroup) return kMaxPicturesPerGroup;
    }
    return count;
}

// A group with no header record counts as disabled.
bool group_enabled(int group) {
    const PictureRecord* header = picture_record(group, 1);
    return header && header->Flags != 0;
}

}  // namespace parlune::player
