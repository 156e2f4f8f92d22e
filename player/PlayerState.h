// The player's module-level state: its copy of the catalogue in fixed tables, the
// favourites, the history of shown pictures, the position, the settings it read and the
// flags of its modes. One thread touches it, the player's message loop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

namespace parlune::player {

// One group header or one picture. Text: the group name or the picture's path; Detail:
// the group's picture count as decimal text or the picture's display name; Flags:
// "GroupEnabled" or the picture's display method.
struct PictureRecord {
    std::string Text;
    std::string Detail;
    std::int32_t Flags = 0;
};

// Table shape: rows 1..250, one per group; in a row slot 1 is the header and slot m + 1
// picture m, for m up to 400. Row 0 and slot 0 stay unused, so every group and picture
// the catalogue allows has a place of its own.
inline constexpr int kMaxGroups = 250;
inline constexpr int kMaxPicturesPerGroup = 400;
inline constexpr int kRowSlots = kMaxPicturesPerGroup + 2;
inline constexpr int kTableEntries = (kMaxGroups + 1) * kRowSlots;
inline constexpr int kMaxFavourites = 501;
// The longest picture path and group name a record keeps (its 255-byte field less the
// terminating zero); longer ones are cut when loaded.
inline constexpr std::size_t kMaxPathLength = 254;
// The history holds running numbers below the picture count, which is at most
// 250 x 400; one extra place for the entry that triggers the halving.
inline constexpr int kHistoryEntries = kMaxGroups * kMaxPicturesPerGroup + 1;

struct FavouriteEntry {
    std::int32_t group = 0;
    std::int32_t picture = 0;
};

// A favourite mark the player set itself; written back only onto the same file.
struct AddedFavourite {
    std::int32_t group = 0;
    std::int32_t picture = 0;
    std::string path;
};

// The settings the player reads, as read: integers, and booleans kept as their text.
struct PlayerSettings {
    std::int32_t CycleMethod = 0;
    std::int32_t ChangeInterval = 0;
    std::string ChangeTimer;
    std::string DisableScreenSaver;
    std::string HotKeySuspend, HotKeyCycle, HotKeyFavouritesCycle, HotKeyReverseCycle;
    std::string StartUpChange;
    std::string CycleFavouritesOnly;
    std::string FastWallPaperChange;
    std::int32_t ResampleFilterType = 0;
    std::int32_t FavouritesCycleKeyCode = 0, FavouritesCycleModifier = 0;
    std::int32_t CycleKeyCode = 0, ReverseCycleKeyCode = 0, CycleModifier = 0, ReverseCycleModifier = 0;
    std::int32_t SuspendKeyCode = 0, SuspendModifier = 0;
    std::string ResampleImage;
    std::string TransparentDesktopText;
    std::int32_t DesktopTextBackgroundColour = 0, DesktopTextForeColour = 0;
    std::int32_t ScreenSaverCycleInterval = 0;
    std::int32_t NumberOfGroups = 0;
};

// A boolean setting is true only when its text is exactly "True".
inline bool isTrue(const std::string& text) { return text == "True"; }

enum TCycleMethod : std::int32_t { cmCyclic = 0, cmRandom = 1, cmRandomCyclic = 2, cmFavouritesStep = 3 };

// System calls whose results the player's behaviour depends on; tests replace them.
struct PlayerSystem {
    // Seconds since the epoch (the random generator's seed).
    std::function<std::int64_t()> nowSeconds;
    // The Windows and system folders, without a trailing "/".
    std::function<std::string()> windowsFolder;
    std::function<std::string()> systemFolder;
    // Starts a program with arguments; returns a token (0: it did not start, which the
    // running program logs with the reason).
    std::function<std::uint64_t(const std::string& program, const std::vector<std::string>& args)> startProgram;
    // Whether the program behind a token has ended (true also for an unknown token).
    std::function<bool(std::uint64_t token)> programEnded;
    // Its exit code once it has ended (128 + the signal that ended it, as GetExitCodeProcess
    // gives it); nothing while it runs or for an unknown token.
    std::function<std::optional<std::uint32_t>(std::uint64_t token)> programExitCode;
    // Gives a token back; the program goes on (and is collected when it ends).
    std::function<void(std::uint64_t token)> forgetProgram;
    // Opens a document through the desktop's handler; true when it was handed over.
    std::function<bool(const std::string& file, const std::string& folder)> openDocument;
    // Asks the desktop to show the wallpaper the desktop values name; false when the
    // desktop did not take the file.
    std::function<bool(const std::string& file, unsigned flags)> setDeskWallpaper;
    // Whether a screen saver runs.
    std::function<bool()> screenSaverRunning;
    // Global hot keys of a window (false when the key cannot be had).
    std::function<bool(HWND window, int id, unsigned modifiers, unsigned key)> registerHotKey;
    std::function<bool(HWND window, int id)> unregisterHotKey;
    // The length of a minute tick of the change timer, in milliseconds.
    std::function<unsigned()> minuteMs;
};
PlayerSystem& playerSystem();
// The calls as the running program makes them.
PlayerSystem makeDefaultPlayerSystem();

// Module-level state.
extern PlayerSettings Settings;
extern std::array<std::unique_ptr<PictureRecord>, kTableEntries> PictureTable;
extern std::array<FavouriteEntry, kMaxFavourites + 1> FavouriteTable;  // positions 1..501
extern std::int32_t FavouriteCount;
extern std::int32_t FavouriteCursor;
extern std::array<std::uint32_t, kHistoryEntries> CycleHistory;  // positions 1..HistoryCount
extern std::int32_t HistoryCount;
extern std::array<std::uint32_t, kHistoryEntries> SavedHistory;
extern std::int32_t SavedHistoryCount;
extern std::vector<AddedFavourite> AddedFavourites;

extern std::int32_t PlayerGroup, PlayerPicture;
extern std::int32_t ResumeGroup, ResumePicture;
extern std::int32_t TotalPictures;
extern std::int32_t LastPictureCount;
extern std::int32_t Countdown;
extern std::uint32_t RandomState;

extern bool Suspended;
extern bool ConfigurationRunning;
extern std::uint64_t ConfigurationProcess;
extern std::uint64_t ConverterProcess;  // the converter started last, until it has ended
extern bool ScreenSaverMode;
extern HWND ScreenSaverWindow;
extern HWND PlayerWindow;
extern std::string InstallFolder;
extern std::string PreparedFile;
extern std::int32_t PreparedMethod;
extern int TrayIconId;
extern bool PlayerShutDown;  // shutdown_player has run

// Puts every variable back to its start value and empties the tables (tests, and
// program start).
void reset_player_state();

// The slot of (group, slot) in PictureTable, or -1 outside the table.
int table_index(int group, int slot);
// The record at (group, slot), or nullptr when there is none.
PictureRecord* picture_record(int group, int slot);
// A group's picture count, read back from its header (0 without a header).
int group_picture_count(int group);
bool group_enabled(int group);

}  // namespace parlune::player
