// The player's program: its start and end, the hidden window and its procedure, the
// tray menu's commands, the command messages of the other programs, the hand-off to
// the configuration program, the screen-saver mode and saving the player's state.
#pragma once

#include <cstdint>

#include "platform/windows/Windows.h"

namespace parlune::player {

// The program: returns its exit code. Runs the message loop of the installed loop host.
int WinMain();

// The window procedure: handle_message with whatever it raises logged, never let out.
LRESULT player_wnd_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT handle_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void on_create(HWND window);
void on_private_key(WPARAM code, LPARAM second);
void on_command(int id);
void on_tray_notify(LPARAM mouseMessage);

void start_configuration();
void configuration_ended();
void add_current_to_favourites();
void save_state();
void shutdown_player();
void screen_saver_start();
void screen_saver_stop();

// Whether shutdown_player has run (it runs once).
bool player_shut_down();

}  // namespace parlune::player
