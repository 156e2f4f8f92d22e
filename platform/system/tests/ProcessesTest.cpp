// Starting programs across real processes: what the child sees (registry, folder,
// arguments, environment) and how the caller learns that it ended or never started.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryTestKeys.h"
#include "platform/system/Folders.h"
#include "platform/system/Processes.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::ChildProcess;

using parlune::test::DesktopOpenerRecorder;
using parlune::test::freshFolder;
using parlune::test::Key;
using parlune::test::logLinesWith;
using parlune::test::setText;

// Every startPeer call runs this program, which sits beside the running test program.
std::string peer() {
    // Every program is built into one folder (binaryDir() is not set under CTest).
    return (parlune::platform::runningProgramFolder() / "system_peer").string();
}

// Starts the peer with the words given; returns the process information.
PROCESS_INFORMATION startPeer(const std::string& words, DWORD flags = HIGH_PRIORITY_CLASS,
                              const char* folder = nullptr, void* environment = nullptr) {
    // The program path is quoted so that a folder with spaces stays one word; the peer reads the
    // words after it as its arguments.
    std::string line = "\"" + peer() + "\" " + words;
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    EXPECT_TRUE(CreateProcess(peer().c_str(), line.data(), nullptr, nullptr, FALSE, flags, environment, folder,
                              &startup, &info));
    return info;
}

// Every test that starts a child through startPeer ends it here: a wait of up to 10 seconds, then
// the exit code, then both handles closed once.
DWORD finish(PROCESS_INFORMATION& info) {
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    return code;
}

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool waitForFile(const fs::path& file) {
    // Polls every 5 ms, at most 2000 times (about 10 seconds). The result is only whether the file
    // exists at the end, so a timeout gives false.
    for (int i = 0; i < 2000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The writer may still be filling it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(file);
}

// The inner block ends Key's scope before any child starts, so the value must be seen across
// processes, not through this process's open key.
TEST(Processes, ChildReadsAValueWrittenJustBeforeItStarted) {
    {
        Key data;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Parlune Test\\Data", &data.h), ERROR_SUCCESS);
        ASSERT_EQ(setText(data.h, "Complete", "False 1"), ERROR_SUCCESS);
    }
    // check-value exits 0 on a match and 1 on a different value. The key path needs no extra
    // quoting, but "False 1" does, to stay one argument.
    auto same = startPeer("check-value \"Software\\Parlune Test\\Data\" Complete \"False 1\"");
    EXPECT_EQ(finish(same), 0u);
    auto differs = startPeer("check-value \"Software\\Parlune Test\\Data\" Complete True");
    EXPECT_EQ(finish(differs), 1u);
}

TEST(Processes, ExitCodeAndStillActive) {
    // "sleep 300" keeps the child running for 300 ms, long enough for both checks to see it alive
    // before finish waits it out.
    auto info = startPeer("sleep 300");
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(finish(info), 0u);

    auto failing = startPeer("exit 7");
    EXPECT_EQ(finish(failing), 7u);
}

TEST(Processes, KilledChildReportsItsSignal) {
    auto info = startPeer("sleep 10000");
    ASSERT_GT(info.dwProcessId, 0u);  // kill(0) would hit our own process group
    ASSERT_EQ(::kill(static_cast<pid_t>(info.dwProcessId), SIGKILL), 0);
    // A child ended by a signal reports 128 plus the signal number, so SIGKILL gives 128 + 9 =
    // 137.
    EXPECT_EQ(finish(info), 128u + SIGKILL);
}

// The words the programs log for a child that ended: a status, or the signal that ended it.
TEST(Processes, HowAChildEndedInWords) {
    auto failing = startPeer("exit 3");
    EXPECT_EQ(parlune::platform::describeExitCode(finish(failing)), "ended with status 3");
    auto killed = startPeer("sleep 10000");
    ASSERT_GT(killed.dwProcessId, 0u);
    ASSERT_EQ(::kill(static_cast<pid_t>(killed.dwProcessId), SIGKILL), 0);
    EXPECT_EQ(parlune::platform::describeExitCode(finish(killed)), "ended by signal 9 (Killed)");
    // 128 and 255 read as plain statuses, while 128 plus SIGSEGV or SIGABRT reads as that signal
    // with its name.
    const struct {
        DWORD code;
        const char* words;
    } cases[] = {
        {0, "ended with status 0"},
        {128, "ended with status 128"},
        {128 + SIGSEGV, "ended by signal 11 (Segmentation fault)"},
        {128 + SIGABRT, "ended by signal 6 (Aborted)"},
        {255, "ended with status 255"},
    };
    for (const auto& c : cases) EXPECT_EQ(parlune::platform::describeExitCode(c.code), c.words) << c.code;
}

TEST(Processes, ThreadHandleNamesTheSameChild) {
    auto info = startPeer("exit 3");
    // The thread handle also becomes signalled when the child ends, so it can stand in for the
    // process handle.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(info.hProcess));
    // The process handle is gone; the thread handle still answers.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(info.hThread));
}

TEST(Processes, NeverStartedIsReportedWithItsReason) {
    fs::path folder = freshFolder("never");
    fs::path plain = folder / "plain.txt";
    std::ofstream(plain) << "not a program\n";
    fs::path notExecutable = folder / "noexec";
    fs::copy_file(peer(), notExecutable);
    // Only owner read and write remain, so the copy has no execute bit and starting it must fail.
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);

    struct Case {
        std::string program;
        DWORD error;
    };
    // A missing file and a missing parent folder both map to ERROR_FILE_NOT_FOUND. A file without
    // execute permission and a folder both map to ERROR_ACCESS_DENIED.
    const Case cases[] = {{(folder / "parlune-convert").string(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)},
                          {(folder / "missing" / "x").string(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)},
                          {notExecutable.string(), static_cast<DWORD>(ERROR_ACCESS_DENIED)},
                          {folder.string(), static_cast<DWORD>(ERROR_ACCESS_DENIED)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        // The last error is cleared first, so the check below sees only what this failing call
        // set.
        SetLastError(0);
        EXPECT_FALSE(CreateProcess(c.program.c_str(), nullptr, nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS, nullptr,
                                   nullptr, &startup, &info));
        EXPECT_EQ(GetLastError(), c.error);
        // On failure the process handle is still filled in, as 0.
        EXPECT_EQ(info.hProcess, 0);
    }
    // With neither a program nor a command line there is nothing to start.
    EXPECT_FALSE(CreateProcess(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST(Processes, ApplicationNameAloneBecomesArgvZeroAndFolderIsKept) {
    fs::path folder = freshFolder("cwd");
    fs::path out = folder / "out.txt";
    // After unquoting, the child's arguments are record, the out path, one, two words, and say
    // "hi", whose inner quotes were escaped with backslashes.
    auto info = startPeer("record \"" + out.string() + "\" one \"two words\" \"say \\\"hi\\\"\"", NORMAL_PRIORITY_CLASS,
                          folder.c_str());
    EXPECT_EQ(finish(info), 0u);
    // The first line is the child's working folder, the one passed to CreateProcess; the rest are
    // the arguments after the output path.
    EXPECT_EQ(lines(out), (std::vector<std::string>{folder.string(), "one", "two words", "say \"hi\""}));

    // No command line: the child gets only its own name, so it refuses (exit 100).
    STARTUPINFO startup;
    PROCESS_INFORMATION bare;
    ASSERT_TRUE(CreateProcess(peer().c_str(), nullptr, nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS, nullptr, nullptr,
                              &startup, &bare));
    EXPECT_EQ(finish(bare), 100u);
}

TEST(Processes, RelativeProgramIsTakenFromTheCallersFolderNotTheChilds) {
    fs::path folder = freshFolder("elsewhere");
    fs::path out = folder / "out.txt";
    // The caller's working folder becomes the program folder, so "./system_peer" resolves there
    // even though the child starts in a fresh folder.
    ASSERT_EQ(::chdir(parlune::platform::runningProgramFolder().c_str()), 0);
    std::string line = "system_peer record \"" + out.string() + "\"";
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcess("./system_peer", line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                              &startup, &info));
    EXPECT_EQ(finish(info), 0u);
    // Only the folder line is written, because the command line has nothing after the output path.
    EXPECT_EQ(lines(out), (std::vector<std::string>{folder.string()}));
}

TEST(Processes, EnvironmentBlockReplacesTheCallers) {
    // Another data root given in the block: the child reads that root's registry.
    fs::path otherRoot = freshFolder("other-root");
    // The value is written while PARLUNE_ROOT names the other root, then the variable is restored.
    // Only a child given that root can find it.
    std::string saved = std::getenv("PARLUNE_ROOT");
    setenv("PARLUNE_ROOT", otherRoot.c_str(), 1);
    {
        Key env;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Env", &env.h), ERROR_SUCCESS);
        ASSERT_EQ(setText(env.h, "Where", "other"), ERROR_SUCCESS);
    }
    setenv("PARLUNE_ROOT", saved.c_str(), 1);

    // An environment block is NAME=value strings, each ended by a NUL, with one more NUL closing
    // the block; this one holds two variables.
    std::string block = "PARLUNE_ROOT=" + otherRoot.string();
    block.push_back('\0');
    block += "LANG=C";
    block.push_back('\0');
    block.push_back('\0');
    auto viaBlock = startPeer("check-value Software\\Env Where other", NORMAL_PRIORITY_CLASS, nullptr, block.data());
    EXPECT_EQ(finish(viaBlock), 0u);
    auto inherited = startPeer("check-value Software\\Env Where other");
    // The inherited environment keeps the original root, where Software\Env has no Where value, so
    // check-value exits 2.
    EXPECT_EQ(finish(inherited), 2u);
}

TEST(Processes, HighPriorityIsAcceptedButNotRaised) {
    auto info = startPeer("sleep 500", HIGH_PRIORITY_CLASS);
    // errno is cleared first because getpriority can legitimately return -1.
    errno = 0;
    int child = ::getpriority(PRIO_PROCESS, static_cast<id_t>(info.dwProcessId));
    int self = ::getpriority(PRIO_PROCESS, 0);
    // HIGH_PRIORITY_CLASS was asked for, yet the child's nice value equals the caller's.
    EXPECT_EQ(child, self);
    EXPECT_EQ(finish(info), 0u);
}

// A ChildProcess dropped while its program runs must not leave that pid as a zombie once it ends.
TEST(Processes, DroppedChildrenDoNotStayZombies) {
    pid_t pid = 0;
    {
        int error = 0;
        auto child = ChildProcess::start(peer(), {"system_peer", "sleep", "100"}, {}, std::nullopt, &error);
        ASSERT_TRUE(child);
        pid = child->pid();
    }  // dropped while it runs
    // "sleep 100" lasts 100 ms, so after 400 ms the dropped child has ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The next start sweeps the ended child away.
    int error = 0;
    auto next = ChildProcess::start(peer(), {"system_peer", "exit", "0"}, {}, std::nullopt, &error);
    ASSERT_TRUE(next);
    // On Linux a /proc entry stays while a process is unreaped, so its absence shows that the
    // earlier child was collected.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << "pid " << pid << " was left unreaped";
    EXPECT_EQ(next->waitFor(std::chrono::seconds(10)), 0);
}

TEST(Processes, CommandLineWords) {
    using parlune::platform::splitCommandLine;
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // Blanks are spaces and tabs. Quotes group words and are dropped even mid-word, so a"b c"d
    // gives "ab cd". An empty pair still yields one empty word. A backslash only escapes a quote,
    // and an unterminated quote runs to the end.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  Config   1234 ", {"Config", "1234"}},
        {"\"C:/Program Files/x\" y", {"C:/Program Files/x", "y"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"back\\slash", {"back\\slash"}},
        {"\"unterminated here", {"unterminated here"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCommandLine(c.line), c.words);
    }
}

}  // namespace
