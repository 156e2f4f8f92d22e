// The test program started again with a filter naming the current test, and a variable
// naming it too so that the new run knows it is the one. The new run makes its own test
// root, as every run does.
#include "tests/support/OwnProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ChildProgram.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::test {
namespace {

constexpr char kMarker[] = "PARLUNE_TEST_OWN_PROCESS";

}  // namespace

bool inProcessOfItsOwn() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // In the run made for this test the marker holds exactly its full name, so the body goes on
    // here; a marker naming another test does not count.
    if (const char* marked = std::getenv(kMarker); marked && name == marked) return true;

    const auto output = freshFolder("own-process") / "output.txt";
    std::error_code unknown;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", unknown);
    // When the link cannot be read, the child is spawned through /proc/self/exe itself instead of
    // the resolved path.
    std::vector<std::string> words{unknown ? "/proc/self/exe" : program.string(), "--gtest_filter=" + name};
    // The marker entry goes into the child's environment so that the new run recognises itself.
    std::vector<std::string> entries = childEnvironment({std::string(kMarker) + "=" + name});
    std::vector<char*> argv, envp;
    // argv and envp point into words and entries, which must stay alive until posix_spawn has
    // returned.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to the file and standard error is joined to it, so one text
    // holds everything the run printed.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        ADD_FAILURE() << "cannot run " << name << " in a process of its own";
        return false;
    }
    // At most five minutes; on -1 the child is killed and reaped so that no process stays behind.
    int status = exitStatus(child, std::chrono::minutes(5));
    if (status == -1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        // waitpid wrote the killed child's status here, so -1 is put back to report that the run
        // did not end in time.
        status = -1;
    }
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << name << " in a process of its own did not pass (status " << status << "):\n" << text;
    else if (text.find("[  SKIPPED ] " + name) != std::string::npos)
        [&] { GTEST_SKIP() << "skipped in a process of its own:\n" << text; }();
    // Outside the marked run the answer is always false, so the caller's body does not run here.
    return false;
}

}  // namespace parlune::test
