// The log: each event one line on standard error and in the shared file of the data
// root; the file capped by rotation, written by several processes at once.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/SharedLogFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string lastLine(const std::filesystem::path& file) {
    const auto lines = linesOf(file);
    return lines.empty() ? std::string() : lines.back();
}

class ScopedRoot {
public:
    explicit ScopedRoot(const std::filesystem::path& root) : m_old(parlune::test::testRoot() / "root") {
        setenv("PARLUNE_ROOT", root.c_str(), 1);
    }
    ~ScopedRoot() { setenv("PARLUNE_ROOT", m_old.c_str(), 1); }

private:
    std::string m_old;
};

TEST(Log, OneLineOnStandardErrorAndInTheRootsFile) {
    const struct {
        void (*write)();
        const char* level;
        const char* text;
    } cases[] = {
        {[] { parlune::log::info("Started with {} pictures", 12); }, "info", "Started with 12 pictures"},
        {[] { parlune::log::warn("Cannot convert \"{}\": {}", "/p/a b.gif", "unrecognized GIF"); }, "warning",
         "Cannot convert \"/p/a b.gif\": unrecognized GIF"},
        // A reader's message with line breaks still makes one line.
        {[] { parlune::log::error("Cannot read: {}", "first\nsecond\r\tthird"); }, "error",
         "Cannot read: first second  third"},
    };
    const auto file = parlune::log::filePath();
    EXPECT_EQ(file, parlune::test::testRoot() / "root" / "parlune.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        c.write();
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console, std::string("log_tests: ") + c.level + ": " + c.text + "\n");
        const std::regex fileLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} log_tests\[)" + std::to_string(getpid()) +
                                  R"(\] )" + c.level + ": (.*)");
        std::smatch match;
        const std::string line = lastLine(file);
        ASSERT_TRUE(std::regex_match(line, match, fileLine)) << line;
        EXPECT_EQ(match[1].str(), c.text);
    }
}

TEST(Log, FollowsTheDataRootAndSurvivesOneItCannotWrite) {
    const auto other = parlune::test::freshFolder("other-root");
    {
        ScopedRoot root(other);
        parlune::log::warn("in the other root");
    }
    EXPECT_EQ(lastLine(other / "parlune.log").substr(24), "log_tests[" + std::to_string(getpid()) + "] warning: in the other root");

    // A root below a plain file cannot hold a log: standard error still has the line.
    const auto blocker = parlune::test::freshFolder("blocked") / "file";
    std::ofstream(blocker) << "x";
    ScopedRoot root(blocker / "root");
    testing::internal::CaptureStderr();
    parlune::log::error("nowhere to write");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "log_tests: error: nowhere to write\n");
}

TEST(SharedLogFile, RotatesBeforePassingItsLimit) {
    const auto dir = parlune::test::freshFolder("rotate");
    const auto path = dir / "test.log";
    parlune::log::SharedLogFile file(100);
    const std::string line(29, 'a');  // 30 bytes with its line break
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.append(path, line + "\n"));
    EXPECT_EQ(std::filesystem::file_size(path), 90u);
    EXPECT_FALSE(std::filesystem::exists(dir / "test.log.1"));
    ASSERT_TRUE(file.append(path, "the fourth, past the limit\n"));
    EXPECT_EQ(linesOf(path), std::vector<std::string>{"the fourth, past the limit"});
    EXPECT_EQ(linesOf(dir / "test.log.1").size(), 3u);

    // The next rotation replaces the older file.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.append(path, line + "\n"));
    EXPECT_EQ(linesOf(path).size(), 1u);
    EXPECT_EQ(linesOf(dir / "test.log.1").front(), "the fourth, past the limit");

    // A file removed or renamed under the writer is followed to its name.
    std::filesystem::remove(path);
    ASSERT_TRUE(file.append(path, "after removal\n"));
    EXPECT_EQ(linesOf(path), std::vector<std::string>{"after removal"});
}

// Four processes writing through their own SharedLogFile, rotating all the time: every
// line stays whole and neither file ever holds more than the limit.
TEST(SharedLogFile, SeveralProcessesAtOnce) {
    const auto dir = parlune::test::freshFolder("shared");
    const auto path = dir / "shared.log";
    constexpr std::uintmax_t kLimit = 4096;
    constexpr int kWriters = 4;
    constexpr int kLines = 1000;
    // The writers start together, when the parent closes the pipe.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(start[1]);
            char byte;
            [[maybe_unused]] const auto ignored = read(start[0], &byte, 1);
            parlune::log::SharedLogFile file(kLimit);
            bool ok = true;
            for (int i = 0; i < kLines; ++i)
                ok = file.append(path, "writer " + std::to_string(w) + " line " + std::to_string(i) + " " +
                                           std::string(static_cast<std::size_t>(40 + i % 50), 'x') + " end\n") && ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::regex whole(R"(writer (\d) line (\d+) x+ end)");
    std::vector<std::set<int>> kept(kWriters);
    for (const auto& file : {path, std::filesystem::path(path.string() + ".1")}) {
        SCOPED_TRACE(file.string());
        EXPECT_LE(std::filesystem::file_size(file), kLimit);
        for (const auto& line : linesOf(file)) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
            EXPECT_TRUE(kept[std::stoul(match[1].str())].insert(std::stoi(match[2].str())).second) << line;
        }
    }
    // Rotation drops only the oldest lines: what is kept of each writer is the end of
    // what it wrote, with no line missing in between.
    for (int w = 0; w < kWriters; ++w) {
        if (kept[w].empty()) continue;
        EXPECT_EQ(*kept[w].rbegin(), kLines - 1) << w;
        EXPECT_EQ(static_cast<int>(kept[w].size()), kLines - *kept[w].begin()) << w;
    }
}

}  // namespace
