// A small program the system tests start in a child process. Its first argument says
// what to do:
//   check-value <key> <name> <expected>  exit 0 when HKEY_CURRENT_USER\<key> <name> reads
//                                        as <expected>, 1 when it differs, 2 when absent
//   hold <semaphore> <ready file>        take the semaphore, create the ready file, sleep
//   exit <code>                          end with that code
//   sleep <ms>                           sleep, then end with 0
//   record <file> [args...]              write the folder and arguments, one a line
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/system/Instance.h"
#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryTestKeys.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 100;
    const std::string command = argv[1];
    if (command == "check-value" && argc == 5) {
        parlune::test::Key key;
        std::string text;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, argv[2], 0, KEY_READ, &key.h) != ERROR_SUCCESS ||
            RegQueryText(key.h, argv[3], text) != ERROR_SUCCESS)
            return 2;
        return text == argv[4] ? 0 : 1;
    }
    if (command == "hold" && argc == 4) {
        HANDLE marker = CreateSemaphore(nullptr, 0, 1, argv[2]);
        if (marker == 0 || GetLastError() == ERROR_ALREADY_EXISTS)
            return 3;
        std::ofstream(argv[3]) << "ready\n";
        while (true)
            ::pause();
    }
    if (command == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (command == "sleep" && argc == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (command == "record" && argc >= 3) {
        std::ofstream out(argv[2]);
        char folder[4096] = {};
        out << (::getcwd(folder, sizeof folder) ? folder : "?") << '\n';
        for (int i = 3; i < argc; ++i)
            out << argv[i] << '\n';
        return 0;
    }
    return 100;
}
