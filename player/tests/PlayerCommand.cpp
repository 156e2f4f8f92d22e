// A second program for the player's tests: posts one player command (a key-down
// message) to a window, as the companion screen saver and the configuration program do.
//   player_command <window> <code> [second parameter]
#include <cstdio>
#include <cstdlib>

#include "platform/windows/Windows.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: player_command <window> <code> [second]\n");
        return 64;
    }
    const auto window = static_cast<HWND>(std::strtoul(argv[1], nullptr, 10));
    const auto code = static_cast<WPARAM>(std::strtoul(argv[2], nullptr, 10));
    const auto second = static_cast<LPARAM>(argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0);
    return PostMessage(window, WM_KEYDOWN, code, second) ? 0 : 1;
}
