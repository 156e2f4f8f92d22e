// Times the system services the programs lean on: starting a program and learning that
// it ended (against a plain fork, exec and waitpid); a whole conversion request with a
// converter that answers at once (against marking the request pending, starting that
// converter and waiting for its end, which shows what the wait's registry reads add);
// taking and giving back an instance marker. Prints a table and the FIGURE and RATIO lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "catalogue/ConvertRequest.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/SettingsStore.h"
#include "platform/system/Folders.h"
#include "platform/system/Instance.h"
#include "platform/system/Processes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A private store unless the caller chose one: a benchmark never writes the user's tree.
void useScratchRoot() {
    if (std::getenv("PARLUNE_ROOT"))
        return;
    std::string pattern = (fs::temp_directory_path() / "parlune-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    setenv("PARLUNE_ROOT", pattern.c_str(), 1);
}

// The median time of one call, in milliseconds.
double medianMs(int runs, const std::function<void()>& call) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void fail(const char* what) {
    std::fprintf(stderr, "bench_system: %s\n", what);
    std::exit(1);
}

void createAndWait(const std::string& program, const char* argument) {
    std::string line = "answer " + std::string(argument);
    PROCESS_INFORMATION info;
    if (!CreateProcess(program.c_str(), argument[0] ? line.data() : nullptr, nullptr, nullptr, FALSE,
                       NORMAL_PRIORITY_CLASS, nullptr, nullptr, nullptr, &info))
        fail("cannot start the answering program");
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

void forkAndWait(const std::string& program) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), "answer", "exit", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

int main() {
    useScratchRoot();
    const fs::path answer = parlune::platform::runningProgramFolder() / "bench_system_answer";
    // The converter is taken from the program folder: a private one, so a real converter
    // built beside this program is not the one measured.
    const fs::path folder = fs::path(std::getenv("PARLUNE_ROOT")) / "bench-program";
    fs::create_directories(folder);
    fs::copy_file(answer, folder / "parlune-convert", fs::copy_options::overwrite_existing);
    ProgramFolder = folder.string() + "/";
    SettingsRegistry = std::make_unique<TRegistry>();
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);

    constexpr int kRuns = 41;
    const std::string program = answer.string();
    double spawn = medianMs(kRuns, [&] { createAndWait(program, "exit"); });
    double fork = medianMs(kRuns, [&] { forkAndWait(program); });
    double request = medianMs(kRuns, [] {
        if (!RunConvert(0, "/nowhere/picture.gif", "/nowhere/out.bmp", 0, 0, 0, false))
            fail("the converter did not answer");
    });
    // The peer does the same work without the wait's reads: it marks the request pending
    // (so the converter's answer is a real write) and waits for the process to end.
    double direct = medianMs(kRuns, [&] {
        SaveSetting("Complete", "Data", "False");
        createAndWait((folder / "parlune-convert").string(), "");
    });
    double marker = medianMs(1001, [] {
        HANDLE h = CreateSemaphore(nullptr, 0, 1, "Parlune Bench");
        CloseHandle(h);
    });

    std::printf("%-44s %10s\n", "operation (median)", "ms");
    std::printf("%-44s %10.3f\n", "CreateProcess + wait for the end", spawn);
    std::printf("%-44s %10.3f\n", "fork + exec + waitpid (peer)", fork);
    std::printf("%-44s %10.3f\n", "RunConvert, converter answers at once", request);
    std::printf("%-44s %10.3f\n", "same converter started and waited (peer)", direct);
    std::printf("%-44s %10.3f\n", "CreateSemaphore + CloseHandle", marker);
    std::printf("FIGURE system.process_start_wait %.3f ms\n", spawn);
    std::printf("RATIO system.process_start_wait_vs_fork_exec %.3f\n", spawn / fork);
    std::printf("FIGURE system.convert_request_round_trip %.3f ms\n", request);
    std::printf("RATIO system.convert_request_vs_process_wait %.3f\n", request / direct);
    std::printf("FIGURE system.instance_marker %.4f ms\n", marker);
    SettingsRegistry.reset();
    return 0;
}
