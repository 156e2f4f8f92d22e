// Picture selection and cycling.
#include "player/Cycling.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "player/PlayerNames.h"
#include "player/PlayerShell.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"
#include "player/PlayerTray.h"
#include "player/PlayerWallpaper.h"

namespace parlune::player {
namespace {

// random_draw masks its result with 0x7FFF, so a draw is one of 32,768 values, 0 to 32767.
constexpr int kDrawRange = 32768;

// Scales a draw onto 1..total; for example, with total 10, r 0 gives 1 and r 32767 gives 327670 /
// 32768 = 9, plus 1, which is 10.
std::int32_t number_from_draw(int r, std::int32_t total) {
    // trunc(r x 2^-15 x total) + 1; exact in 64-bit integers.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(r) * total) / kDrawRange) + 1;
}

// A flag per picture number 1..total for the numbers held at CycleHistory[1..HistoryCount];
// entries outside that range are ignored.
std::vector<bool> history_set(std::int32_t total) {
    std::vector<bool> seen(static_cast<std::size_t>(total) + 1, false);
    for (std::int32_t i = 1; i <= HistoryCount; ++i) {
        const std::uint32_t v = CycleHistory[static_cast<std::size_t>(i)];
        if (v >= 1 && v <= static_cast<std::uint32_t>(total)) seen[v] = true;
    }
    return seen;
}

// Draws until it finds a number not in the history. Above 32,768 pictures only some numbers can be
// drawn, so first it checks that a drawable free number exists; if none does, one draw chooses
// among all the free numbers. With no free number at all, the first draw stands.
std::int32_t pick_random_cyclic(std::int32_t total) {
    std::int32_t n = number_from_draw(random_draw(), total);
    if (HistoryCount == 0 || total <= 1) return n;
    const std::vector<bool> seen = history_set(total);
    if (total > kDrawRange) {
        // The draw reaches only 32,768 of the numbers; when the history holds every one
        // of them, choose among the numbers it does not hold instead.
        bool reachable_free = false;
        for (int r = 0; r < kDrawRange && !reachable_free; ++r) reachable_free = !seen[number_from_draw(r, total)];
        if (!reachable_free) {
            std::vector<std::int32_t> free;
            for (std::int32_t v = 1; v <= total; ++v)
                if (!seen[static_cast<std::size_t>(v)]) free.push_back(v);
            if (free.empty()) return n;
            // draw × size / 32768 always lies in 0..size-1, so the index is in range.
            const auto index = (static_cast<std::int64_t>(random_draw()) * static_cast<std::int64_t>(free.size())) / kDrawRange;
            return free[static_cast<std::size_t>(index)];
        }
    }
    while (seen[static_cast<std::size_t>(n)]) n = number_from_draw(random_draw(), total);
    return n;
}

// True only for a group within the configured number of groups (capped at kMaxGroups) and a
// picture within that group's count.
bool position_loaded(std::int32_t group, std::int32_t picture) {
    return group >= 1 && group <= std::min(Settings.NumberOfGroups, kMaxGroups) && picture >= 1 &&
           picture <= group_picture_count(group);
}

}  // namespace

int random_draw() {
    // Each call advances the shared RandomState, so every draw depends on all the draws made
    // before it anywhere in the player.
    RandomState = RandomState * 214013u + 2531011u;
    return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

// Matches a window of any class whose title is kConverterTitle.
bool converter_at_work() { return FindWindow(nullptr, kConverterTitle) != 0; }

// Adds up the counts of the non-empty enabled groups before the current one, then adds the
// picture's place in its own group; for example, groups of 3, 0 and 5 pictures at group 3, picture
// 2 give 3 + 2 = 5.
std::int32_t current_picture_number() {
    // A position outside the loaded catalogue counts as "before the first picture".
    if (!position_loaded(PlayerGroup, PlayerPicture)) return 0;
    std::int32_t number = 0;
    for (int g = 1; g < PlayerGroup; ++g) {
        const int c = group_picture_count(g);
        if (c > 0 && group_enabled(g)) number += c;
    }
    return number + PlayerPicture;
}

// The reverse of current_picture_number: it walks the groups, taking away the count of each
// enabled one, until the number runs out, and the remainder plus the last group's count is the
// place. For example, with groups of 3 and 5 pictures, n = 5 leaves 2 after group 1 and -3 after
// group 2, so the picture is -3 + 5 = 2. LastPictureCount keeps the count of the group it stopped
// at.
void locate_picture(std::int32_t n) {
    if (TotalPictures <= 0) return;
    // A number that names no picture (a history from an older catalogue) starts again
    // from the first one.
    if (n < 1 || n > TotalPictures) n = 1;
    std::int32_t remaining = n;
    int group = 0;
    int c = 0;
    const int groups = std::min(Settings.NumberOfGroups, kMaxGroups);
    do {
        ++group;
        PlayerGroup = group;
        c = group_picture_count(group);
        LastPictureCount = c;
        if (c != 0 && group_enabled(group)) remaining -= c;
    } while (remaining > 0 && group < groups);
    PlayerPicture = remaining + c;
}

// The history is kept 1-based. With one or two pictures only the newest number is kept, at index
// total - 1. When the count reaches total, the newer half moves to the front: for total 7, half is
// 4, entries 4..7 become 1..4, and the count is set to 4.
void push_history(std::int32_t v) {
    const std::int32_t total = TotalPictures;
    if (total <= 0 || v < 1 || v > total) return;  // only numbers of pictures go in
    if (HistoryCount >= total) trim_history();
    ++HistoryCount;
    if (total <= 2) {
        HistoryCount = total - 1;
        CycleHistory[static_cast<std::size_t>(total - 1)] = static_cast<std::uint32_t>(v);
        return;
    }
    CycleHistory[static_cast<std::size_t>(HistoryCount)] = static_cast<std::uint32_t>(v);
    if (HistoryCount >= total) {
        const std::int32_t half = total / 2 + total % 2;
        for (std::int32_t i = 1; i <= half; ++i)
            CycleHistory[static_cast<std::size_t>(i)] = CycleHistory[static_cast<std::size_t>(i + total / 2)];
        HistoryCount = half;
    }
}

// The favourites step neither records history nor locates a picture itself; in-order mode wraps
// from the last picture to 1, and plain random may repeat the current picture.
void pick_next_picture() {
    const std::int32_t total = TotalPictures;
    if (total <= 0) return;
    std::int32_t n = 0;
    switch (Settings.CycleMethod) {
        case cmFavouritesStep:
            favourites_cycle();
            return;
        case cmRandom:
            n = number_from_draw(random_draw(), total);
            break;
        case cmRandomCyclic:
            n = pick_random_cyclic(total);
            break;
        default:  // in order; also for values that name no method
            n = current_picture_number() + 1;
            if (n > total) n = 1;
            break;
    }
    push_history(n);
    locate_picture(n);
}

void change_now() {
    if (isTrue(Settings.CycleFavouritesOnly)) {
        favourites_cycle();
        return;
    }
    if (TotalPictures == 0) return;
    if (converter_at_work()) return;
    pick_next_picture();
    // In the favourites step, favourites_cycle has already set the icon and prepared the picture
    // through select_favourite, so a second prepare is skipped.
    if (Settings.CycleMethod == cmFavouritesStep) return;
    set_tray_icon(kIconForward);
    prepare_picture();
}

void select_favourite(int menuId) {
    // Favourite menu ids are the base plus a 1-based table position; ids outside the table are
    // ignored.
    const int position = menuId - kFavouriteCommandBase;
    if (position < 1 || position > FavouriteCount) return;
    const FavouriteEntry entry = FavouriteTable[static_cast<std::size_t>(position)];
    PlayerGroup = entry.group;
    PlayerPicture = entry.picture;
    // The number pushed is computed from the favourite's position, so reverse_cycle can return to
    // it.
    push_history(current_picture_number());
    set_tray_icon(kIconFavourite);
    prepare_picture();
}

void restart_change_timer() {
    // The screen saver's one-second timer and a running configuration program keep
    // the timer as it is.
    if (Suspended || !isTrue(Settings.ChangeTimer) || ScreenSaverMode || ConfigurationRunning) return;
    kill_change_timer();
    start_change_timer(playerSystem().minuteMs());
    // on_timer takes one off this on each tick, so a full interval starts again from now.
    Countdown = Settings.ChangeInterval;
}

// Steps the cursor, wrapping to 1, and looks at no more than FavouriteCount entries for one whose
// group is enabled; with none, nothing changes.
void favourites_cycle() {
    if (FavouriteCount == 0 || converter_at_work()) return;
    auto advance = [] {
        ++FavouriteCursor;
        if (FavouriteCursor > FavouriteCount || FavouriteCursor < 1) FavouriteCursor = 1;
    };
    advance();
    bool taken = false;
    for (std::int32_t look = 0; look < FavouriteCount; ++look) {
        if (group_enabled(FavouriteTable[static_cast<std::size_t>(FavouriteCursor)].group)) {
            taken = true;
            break;
        }
        advance();
    }
    if (!taken) return;
    restart_change_timer();
    select_favourite(kFavouriteCommandBase + FavouriteCursor);
}

void reverse_cycle() {
    // The top of the history is the picture on show, so stepping back drops it and shows the one
    // before; that needs at least two entries.
    if (HistoryCount <= 1 || TotalPictures == 0 || converter_at_work()) return;
    --HistoryCount;
    locate_picture(static_cast<std::int32_t>(CycleHistory[static_cast<std::size_t>(HistoryCount)]));
    set_tray_icon(kIconReverse);
    prepare_picture();
}

void toggle_suspend() {
    if (!Suspended) {
        Suspended = true;
        set_tray_icon(kIconSuspended);
        // In screen saver mode the timer drives the saver's own countdown, so suspending leaves it
        // running.
        if (!ScreenSaverMode) kill_change_timer();
    } else {
        Suspended = false;
        set_tray_icon(kIconNormal);
        if (isTrue(Settings.ChangeTimer) && !ScreenSaverMode && !ConfigurationRunning)
            start_change_timer(playerSystem().minuteMs());
    }
}

void on_hotkey(int id) {
    switch (id) {
        case kHotKeyCycle:
            // A change by hand restarts the timer first, so the new picture gets a full interval.
            restart_change_timer();
            change_now();
            break;
        case kHotKeySuspend:
            toggle_suspend();
            break;
        case kHotKeyReverseCycle:
            restart_change_timer();
            reverse_cycle();
            break;
        case kHotKeyFavouritesCycle:
            restart_change_timer();
            favourites_cycle();
            break;
        default:
            break;
    }
}

void on_timer() {
    if (!ScreenSaverMode) {
        // While another screen saver is running the countdown is paused, not just the change.
        if (isTrue(Settings.DisableScreenSaver) && playerSystem().screenSaverRunning()) return;
        // The decrement stops at INT_MIN, so a countdown that keeps going down cannot wrap round
        // to a large positive value.
        if ((Countdown = Countdown > INT_MIN ? Countdown - 1 : INT_MIN) <= 0) {
            Countdown = Settings.ChangeInterval;
            change_now();
        }
        return;
    }
    // A screen saver that went away without saying so ends the mode as if it had.
    if (!IsWindow(ScreenSaverWindow)) {
        screen_saver_stop();
        return;
    }
    if ((Countdown = Countdown > INT_MIN ? Countdown - 1 : INT_MIN) <= 0) {
        Countdown = Settings.ScreenSaverCycleInterval;
        change_now();
    }
}

}  // namespace parlune::player
