// Which picture the player shows next: in order, at random, at random avoiding the
// recent history, or the next favourite; stepping back; the change timer's countdown,
// suspending and the hot-key actions.
#pragma once

#include <cstdint>

namespace parlune::player {

// The private generator: state x 214013 + 2531011, bits 16 to 30 of the new state.
int random_draw();

std::int32_t current_picture_number();
void locate_picture(std::int32_t n);
void push_history(std::int32_t v);
void pick_next_picture();

void change_now();
void select_favourite(int menuId);
void restart_change_timer();
void favourites_cycle();
void reverse_cycle();
void toggle_suspend();
void on_hotkey(int id);
void on_timer();

// Whether the converter's window exists (a conversion is running).
bool converter_at_work();

}  // namespace parlune::player
