// A second program for the player's tests: reads the conversion request over and over,
// each time in one read snapshot, as the converter would, while the test writes requests.
//   player_request_watch <started file> <stop file>
// Creates <started file> once it reads, stops when <stop file> exists. The test writes only
// two requests, effect 8 for a.jpg and effect 16 for b.jpg. Exit 0 when every view held one
// of them whole, 1 when a view mixed the two, 2 when it never saw a request.
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/ConvertRequest.h"
#include "catalogue/SettingsNames.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySnapshot.h"

namespace {

std::string text(HKEY key, const char* name) {
    char buffer[600] = {};
    DWORD size = sizeof buffer - 1;
    return RegQueryValueEx(key, name, nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size) == ERROR_SUCCESS
               ? std::string(buffer)
               : std::string();
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    const std::string section = std::string(parlune::names::kSettingsRoot) + "\\" + ConvertRequest::kSection;
    bool seen = false;
    for (long round = 0; !std::filesystem::exists(argv[2]); ++round) {
        if (round == 1) std::ofstream(argv[1]) << "reading\n";
        RegistrySnapshot snapshot;
        HKEY key = 0;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, section, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        const std::string effect = text(key, ConvertRequest::kEffectType);
        const std::string from = text(key, ConvertRequest::kFromFileName);
        RegCloseKey(key);
        if (effect.empty() && from.empty()) continue;
        seen = true;
        if (!(effect == "8" && endsWith(from, "a.jpg")) && !(effect == "16" && endsWith(from, "b.jpg"))) return 1;
    }
    return seen ? 0 : 2;
}
