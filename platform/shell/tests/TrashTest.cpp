// The trash as a file manager sees it: the file in files/, its record in info/ naming
// where it came from, unique names for repeated deletions, and failures that leave the
// file where it was.
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/Trash.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using parlune::platform::moveToTrash;
using parlune::platform::trashInfoPathText;

namespace {

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The file is read in binary, so stored bytes are compared exactly, with no line-end translation.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// This is the home trash that moveToTrash picks for files on the volume of XDG_DATA_HOME, built
// from that same variable.
fs::path homeTrash() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash"; }

}  // namespace

// Blanks, "%" and the URL delimiters become escapes, and each byte of a UTF-8 letter is escaped on
// its own. Unreserved characters, "/" and relative paths pass unchanged; the per-volume trash
// records relative paths.
TEST(Trash, InfoPathIsPercentEncoded) {
    struct Case { const char* path; const char* text; };
    const Case cases[] = {
        {"/home/u/pic.jpg", "/home/u/pic.jpg"},
        {"/home/u/My Pictures/a b.bmp", "/home/u/My%20Pictures/a%20b.bmp"},
        {"/p/100%#?&=+.gif", "/p/100%25%23%3F%26%3D%2B.gif"},
        {"/p/\xC3\xA9t\xC3\xA9.png", "/p/%C3%A9t%C3%A9.png"},
        {"rel/a-b_c~d.e", "rel/a-b_c~d.e"},
    };
    for (const auto& c : cases) EXPECT_EQ(trashInfoPathText(c.path), c.text) << c.path;
}

TEST(Trash, MovesFileWithRestorableRecord) {
    const fs::path folder = parlune::test::freshFolder("trash-one") / "My Pictures";
    fs::create_directories(folder);
    const fs::path picture = folder / "sea & sky.jpg";
    writeFile(picture, "picture bytes");

    ASSERT_TRUE(moveToTrash(picture));
    EXPECT_FALSE(fs::exists(picture));
    const fs::path stored = homeTrash() / "files" / "sea & sky.jpg";
    ASSERT_TRUE(fs::exists(stored));
    EXPECT_EQ(readFile(stored), "picture bytes");

    const std::string record = readFile(homeTrash() / "info" / "sea & sky.jpg.trashinfo");
    // The recorded path uses the folder as moveToTrash resolves it with weakly_canonical, so a
    // fresh folder reached through a link still matches.
    const std::string canonical = fs::canonical(folder).string() + "/sea & sky.jpg";
    // The record is exactly three lines: the header, the encoded Path, and a local DeletionDate to
    // the second with no zone.
    const std::regex shape("\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(record, match, shape)) << record;
    EXPECT_EQ(match[1].str(), trashInfoPathText(canonical));
    EXPECT_NE(match[1].str().find("sea%20%26%20sky.jpg"), std::string::npos);

    // Only the mode bits are checked here: the trash folder is made 0700, private to the user.
    struct stat info {};
    ASSERT_EQ(stat(homeTrash().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(Trash, SameNameTwiceKeepsBoth) {
    const fs::path a = parlune::test::freshFolder("trash-a") / "same.name.bmp";
    const fs::path b = parlune::test::freshFolder("trash-b") / "same.name.bmp";
    writeFile(a, "first");
    writeFile(b, "second");
    ASSERT_TRUE(moveToTrash(a));
    ASSERT_TRUE(moveToTrash(b));

    // Both records name their own origin, each beside its own stored file.
    int found = 0;
    for (const auto& entry : fs::directory_iterator(homeTrash() / "info")) {
        const std::string record = readFile(entry.path());
        const std::string stem = entry.path().filename().string();
        const std::string storedName = stem.substr(0, stem.size() - std::string(".trashinfo").size());
        // Other tests share the home trash, so only records whose stored name starts with
        // same.name belong to this test.
        if (storedName.rfind("same.name", 0) != 0) continue;
        ++found;
        const std::string content = readFile(homeTrash() / "files" / storedName);
        // The content tells the two stored files apart, so each record is checked against the
        // folder its own file came from.
        const std::string origin = content == "first" ? "trash-a" : "trash-b";
        EXPECT_NE(record.find("/" + origin + "/same.name.bmp\n"), std::string::npos) << record;
    }
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(fs::exists(homeTrash() / "files" / "same.name.bmp"));
    // The second deletion finds same.name.bmp taken and gets attempt 2, placed between the stem
    // "same.name" and the extension ".bmp".
    EXPECT_TRUE(fs::exists(homeTrash() / "files" / "same.name.2.bmp"));
}

TEST(Trash, FailuresLeaveEverythingInPlace) {
    const fs::path folder = parlune::test::freshFolder("trash-fail");
    // An empty path is rejected at once. An absent file fails at lstat, and "/" normalizes to a
    // path with no name left to trash.
    EXPECT_FALSE(moveToTrash(""));
    EXPECT_FALSE(moveToTrash(folder / "absent.jpg"));
    EXPECT_FALSE(moveToTrash("/"));

    // A folder the user may not change: the file stays and no record is left behind.
    if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    const fs::path picture = locked / "kept.gif";
    writeFile(picture, "x");
    // With only read and execute, the record can still be made in the trash, but the rename out of
    // this folder fails, so moveToTrash must remove the record again.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(moveToTrash(picture));
    // Write access is restored before the checks, so the folder can be cleaned up whatever the
    // outcome.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_FALSE(fs::exists(homeTrash() / "info" / "kept.gif.trashinfo"));
}

// moveToTrash resolves only the parent folder and uses lstat and rename on the entry itself, so
// the link moves and its target stays.
TEST(Trash, LinkIsTrashedNotItsTarget) {
    const fs::path folder = parlune::test::freshFolder("trash-link");
    writeFile(folder / "real.bmp", "data");
    fs::create_symlink(folder / "real.bmp", folder / "link.bmp");
    ASSERT_TRUE(moveToTrash(folder / "link.bmp"));
    EXPECT_TRUE(fs::exists(folder / "real.bmp"));
    EXPECT_TRUE(fs::is_symlink(homeTrash() / "files" / "link.bmp"));
}

TEST(Trash, OtherVolumeUsesItsOwnTrash) {
    // /dev/shm is a separate memory volume on most Linux systems.
    const fs::path volume = "/dev/shm";
    struct stat volumeInfo {}, homeInfo {};
    if (stat(volume.c_str(), &volumeInfo) != 0 || access(volume.c_str(), W_OK) != 0 ||
        stat(std::getenv("XDG_DATA_HOME"), &homeInfo) != 0 || volumeInfo.st_dev == homeInfo.st_dev)
        GTEST_SKIP() << "no second writable volume";
    const std::string unique = "parlune-trash-" + std::to_string(getpid());
    const fs::path folder = volume / unique;
    fs::create_directories(folder);
    writeFile(folder / "pic.png", "p");

    ASSERT_TRUE(moveToTrash(folder / "pic.png"));
    // The test expects the top of the volume to be /dev/shm itself, where topOfVolume stops once
    // the next folder up is on another device.
    const fs::path trash = volume / (".Trash-" + std::to_string(getuid()));
    EXPECT_FALSE(fs::exists(folder / "pic.png"));
    // The record's path is relative to the top of the volume it lives on.
    std::string storedName;
    for (const auto& entry : fs::directory_iterator(trash / "info")) {
        const std::string record = readFile(entry.path());
        // Relative to /dev/shm, the record's Path is the unique folder plus the name, with no
        // leading slash.
        if (record.find("Path=" + unique + "/pic.png\n") == std::string::npos) continue;
        // stem() drops ".trashinfo" and leaves the stored name: pic.png.trashinfo gives pic.png.
        storedName = entry.path().stem().string();
        fs::remove(entry.path());
    }
    EXPECT_FALSE(storedName.empty());
    if (!storedName.empty()) {
        EXPECT_TRUE(fs::remove(trash / "files" / storedName));
    }
    fs::remove(folder);
    std::error_code ignored;   // other users of the volume's trash keep it alive
    fs::remove(trash / "files", ignored);
    fs::remove(trash / "info", ignored);
    fs::remove(trash, ignored);
}
