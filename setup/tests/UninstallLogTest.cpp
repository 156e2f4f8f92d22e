// Reading "uninstall.log" back: either line ending, the separator of a "Dir=" entry
// dropped only when it is there, short or strange lines that never throw, and a file of
// far more lines than an install writes taken for no log.
#include <gtest/gtest.h>

#include <fstream>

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
    };
    for (const auto& c : cases) {
        const auto entry = parseLogLine(c.line);
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        EXPECT_EQ(entry.path, c.path) << c.line;
    }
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
