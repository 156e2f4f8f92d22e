// The player's registry readers and writer, its catalogue tables and the settings load:
// every value read as text, integers by the leading-digits rule, no defaults of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/PlayerState.h"

namespace parlune::player {

// Longest value the player's registry readers accept, in bytes with the terminating zero;
// a longer one reads as missing.
inline constexpr std::size_t kValueLimit = 500;

// The integer rule: leading blanks, an optional sign, digits up to the first other
// character; no digits give 0. Values beyond 32 bits stop at the 32-bit limits.
std::int32_t text_to_int(std::string_view text);

std::int32_t get_setting_int(const std::string& section, const std::string& name);
void get_setting_string(std::string& target, const std::string& section, const std::string& name);
void save_setting_string(const std::string& section, const std::string& name, const std::string& text);
// Reads at most 52 bytes of a value below HKEY_CURRENT_USER, whatever its type; on any
// failure the buffer is left as it was. Returns whether it was read.
bool read_binary_value(std::vector<std::uint8_t>& target, const std::string& keyPath, const std::string& name);

void clear_picture_table();
void free_picture_table();
// The record at (group, slot), made when missing; nullptr outside the table.
PictureRecord* alloc_picture_slot(int group, int slot);

void load_settings();
void load_screen_saver_settings();
void count_enabled_pictures();
void load_history();
void sort_favourites();
// Drops history entries that no longer name a picture and keeps the history shorter
// than the picture count (the newest entries stay).
void trim_history();

// The change timer and hot keys of PlayerWindow, through these so their state is known.
void start_change_timer(unsigned periodMs);
void kill_change_timer();
unsigned change_timer_period();  // 0 while stopped
void register_hot_keys();
void unregister_hot_keys();
std::vector<int> registered_hot_keys();

// Cuts a text to at most maxBytes bytes without splitting a UTF-8 character.
std::string cut_text(std::string_view text, std::size_t maxBytes);

}  // namespace parlune::player
