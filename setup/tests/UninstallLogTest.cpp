// Reading "uninstall.log" back: either line ending, the separator of a "Dir=" entry
// dropped only when it is there, a "Made=" line's time read only when it is a count that
// fits, short or strange lines that never throw, and a file of
// far more lines than an install writes taken for no log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "setup/UninstallLog.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

using Kind = LogEntry::Kind;

TEST(UninstallLog, LinesParse) {
    struct Case {
        std::string line;
        Kind kind;
        std::string path;
    };
    const Case cases[] = {
        {"File=/opt/parlune/parlune-player", Kind::File, "/opt/parlune/parlune-player"},
        {"File=", Kind::File, ""},
        {"Dir=/a/b/", Kind::Dir, "/a/b"},
        {"Dir=/a/b", Kind::Dir, "/a/b"},  // no separator: nothing is cut
        {"Dir=/a/b//", Kind::Dir, "/a/b"},
        {"Dir=/", Kind::Dir, "/"},
        {"Dir=", Kind::Dir, ""},
        {"", Kind::Other, ""},
        {"F", Kind::Other, ""},
        {"File", Kind::Other, ""},
        {"Files=/etc/passwd", Kind::Other, ""},
        {"Di", Kind::Other, ""},
        {"file=/lower/case", Kind::Other, ""},
        {"; a comment", Kind::Other, ""},
        {"Made=1712345678123456789 /a/b/", Kind::Made, "/a/b"},
        {"Made=7 /a b/c", Kind::Made, "/a b/c"},
        {"Made=/a/b/", Kind::Other, ""},
        {"Made= /a/b/", Kind::Other, ""},
        {"Made=12x /a/b/", Kind::Other, ""},
        {"Made=-5 /a/b/", Kind::Other, ""},
        {"Made=99999999999999999999 /a/b/", Kind::Other, ""},  // more than the count holds
        {"Made=9223372036854775808 /a/b/", Kind::Other, ""},
    };
    for (const auto& c : cases) {
        const auto entry = parseLogLine(c.line);
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        EXPECT_EQ(entry.path, c.path) << c.line;
    }
}

TEST(UninstallLog, AMadeLineGivesWhenTheFolderWasMade) {
    EXPECT_EQ(parseLogLine("Made=1712345678123456789 /a/b/").born, 1712345678123456789);
    EXPECT_EQ(parseLogLine("Made=9223372036854775807 /a/b/").born, 9223372036854775807);
    EXPECT_EQ(parseLogLine("Made=0 /a/b/").born, 0);
}

TEST(UninstallLog, EitherLineEndingAndAnUnendedLastLine) {
    const auto dir = parlune::test::freshFolder("log-endings");
    for (const std::string ending : {"\r\n", "\n"}) {
        const auto file = dir / "uninstall.log";
        std::ofstream(file, std::ios::binary) << "File=/i/a" << ending << "Dir=/m/" << ending << ending << "File=/i/b";
        const auto entries = readUninstallLog(file.string());
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 4u);
        EXPECT_EQ((*entries)[0].path, "/i/a");
        EXPECT_EQ((*entries)[1].kind, Kind::Dir);
        EXPECT_EQ((*entries)[1].path, "/m");
        EXPECT_EQ((*entries)[2].kind, Kind::Other);
        EXPECT_EQ((*entries)[3].path, "/i/b");
    }
    EXPECT_FALSE(readUninstallLog((dir / "missing.log").string()));
}

TEST(UninstallLog, LinesAreAddedOnlyToALogOfItsOwn) {
    const auto dir = parlune::test::freshFolder("log-append");
    const auto log = dir / "uninstall.log";
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // After a last line without its end, and after one with it.
    std::ofstream(log, std::ios::binary) << "File=/i/a";
    EXPECT_TRUE(appendToLog(log.string(), {"File=/w/b", "File=/s/c"}));
    EXPECT_EQ(read(log), "File=/i/a\r\nFile=/w/b\r\nFile=/s/c\r\n");
    EXPECT_TRUE(appendToLog(log.string(), {"File=/w/d"}));
    EXPECT_EQ(read(log), "File=/i/a\r\nFile=/w/b\r\nFile=/s/c\r\nFile=/w/d\r\n");
    // Never through a link, never into anything but a file, never one that is not there.
    const auto other = dir / "notes.txt";
    std::ofstream(other, std::ios::binary) << "the user's";
    std::filesystem::create_symlink(other, dir / "linked.log");
    EXPECT_FALSE(appendToLog((dir / "linked.log").string(), {"File=/w/b"}));
    EXPECT_EQ(read(other), "the user's");
    std::filesystem::create_directory(dir / "folder.log");
    EXPECT_FALSE(appendToLog((dir / "folder.log").string(), {"File=/w/b"}));
    EXPECT_FALSE(appendToLog((dir / "missing.log").string(), {"File=/w/b"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.log"));
}

TEST(UninstallLog, AFileOfFarMoreLinesThanAnInstallWritesIsNoLog) {
    const auto dir = parlune::test::freshFolder("log-lines");
    for (const std::size_t lines : {10000u, 10001u}) {
        std::ofstream log(dir / "uninstall.log", std::ios::binary);
        for (std::size_t i = 0; i < lines; ++i) log << "File=/x\r\n";
        log.close();
        const auto entries = readUninstallLog((dir / "uninstall.log").string());
        EXPECT_EQ(entries.has_value(), lines == 10000u) << lines;
    }
}

}  // namespace
}  // namespace parlune::setup::test
