// Stands in for the converter in the conversion-request tests. Started without arguments,
// as the real one is, it takes its part from PARLUNE_FAKE_CONVERTER:
//   answer:<ms>:<text>          wait, note "Answered" = "yes", then write "Complete" = <text>
//   remove:<ms>                 wait, note "Answered", then delete "Complete"
//   silent:<ms>                 wait, then end without answering
//   exit:<ms>:<status>          wait, then end with that status without answering
//   signal:<ms>:<number>        wait, then be ended by that signal without answering
//   post:<ms>:<window>:<text>   post WM_KEYDOWN 77 to <window>, then as answer:<ms>:<text>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/windows/Windows.h"
#include "toolkit/registry/TRegistry.h"

namespace {

constexpr char kData[] = "\\Software\\VB and VBA Program Settings\\Parlune\\Data";

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> result;
    std::stringstream in(text);
    for (std::string field; std::getline(in, field, ':');)
        result.push_back(field);
    if (!text.empty() && text.back() == ':')
        result.emplace_back();  // "answer:0:" answers with empty text
    return result;
}

void pause(const std::string& ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms.c_str())));
}

}  // namespace

int main() {
    const char* part = std::getenv("PARLUNE_FAKE_CONVERTER");
    if (part == nullptr)
        return 2;
    auto f = fields(part);
    if (f.size() < 2)
        return 2;
    if (f[0] == "post" && f.size() == 4) {
        PostMessage(static_cast<HWND>(std::stoul(f[2])), WM_KEYDOWN, 77, 0);
        f = {"answer", f[1], f[3]};
    }
    pause(f[1]);
    if (f[0] == "silent")
        return 0;
    if (f[0] == "exit" && f.size() == 3)
        return std::atoi(f[2].c_str());
    if (f[0] == "signal" && f.size() == 3) {
        ::kill(::getpid(), std::atoi(f[2].c_str()));
        return 2;
    }
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(kData, true))
        return 3;
    registry.WriteString("Answered", "yes");
    if (f[0] == "answer" && f.size() == 3)
        registry.WriteString("Complete", f[2]);
    else if (f[0] == "remove")
        registry.DeleteValue("Complete");
    else
        return 2;
    return 0;
}
