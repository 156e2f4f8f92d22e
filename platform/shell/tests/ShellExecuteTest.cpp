// The shell's open action: our programs (named without an extension, or ".scr") start
// detached with their parameters in their folder; documents, pictures and links go to
// the desktop's default application, here the recording stand-in; failures are logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/shell/ShellExecute.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::test::DesktopOpenerRecorder;
using parlune::test::freshFolder;
using parlune::test::logLinesWith;

// A program that, run as "<program> record <file> <words>...", writes its folder and the
// words after the file name to file, one a line (through a temporary name, so a reader
// never sees half of it).
fs::path recordingProgram(const fs::path& path) {
    std::ofstream(path) << "#!/bin/sh\n[ \"$1\" = record ] || exit 2\nout=$2\nshift 2\n"
                           "printf '%s\\n' \"$PWD\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

bool waitForFile(const fs::path& file) {
    return parlune::test::waitUntil([&] { return fs::exists(file); });
}

// ShellExecute starts our programs and hands everything else to the desktop's default
// application, here the recording stand-in.
class ShellOpen : public ::testing::Test {
protected:
    DesktopOpenerRecorder opener;
};

TEST_F(ShellOpen, ProgramStartsDirectlyWithParametersInItsFolder) {
    fs::path folder = freshFolder("shell-run");
    fs::path out = folder / "args.txt";
    const fs::path program = recordingProgram(folder / "recorder");
    std::string parameters = "record \"" + out.string() + "\" Config 1234";
    HINSTANCE result = ShellExecute(0, nullptr, program.c_str(), parameters.c_str(), folder.c_str(), SW_SHOWNORMAL);
    EXPECT_GT(result, 32u);
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(lines(out), (std::vector<std::string>{folder.string(), "Config", "1234"}));
    EXPECT_FALSE(opener.ran());
}

TEST_F(ShellOpen, RelativeProgramIsTakenFromTheFolder) {
    fs::path folder = freshFolder("shell-relative");
    recordingProgram(folder / "parlune-player");
    fs::path out = folder / "args.txt";
    std::string parameters = "record args.txt";
    EXPECT_GT(ShellExecute(0, "open", "parlune-player", parameters.c_str(), folder.c_str(), SW_SHOWNORMAL), 32u);
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(lines(out), (std::vector<std::string>{folder.string()}));
}

// The screen saver is a program by its name; a program started by the shell is not our
// child, so however long we run after it has ended, no zombie of it stays with us.
TEST_F(ShellOpen, AStartedProgramLeavesNoZombieBehind) {
    fs::path folder = freshFolder("shell-saver");
    fs::path saver = folder / "Parlune.scr";
    fs::path out = folder / "parent.txt";
    std::ofstream(saver) << "#!/bin/sh\necho $$ $PPID > '" << out.string() << ".tmp'\nmv '" << out.string()
                         << ".tmp' '" << out.string() << "'\n";
    fs::permissions(saver, fs::perms::owner_all);
    EXPECT_GT(ShellExecute(0, "open", saver.c_str(), nullptr, nullptr, SW_SHOW), 32u);
    ASSERT_TRUE(waitForFile(out));
    pid_t pid = 0, parent = 0;
    std::ifstream(out) >> pid >> parent;
    EXPECT_NE(parent, ::getpid());
    // Ended: gone, or (when no one above reaps it) a zombie that is not ours.
    ASSERT_TRUE(parlune::test::waitUntil([&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (text.empty() || close == std::string::npos) return true;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        pid_t itsParent = 0;
        rest >> state >> itsParent;
        return state == 'Z' && itsParent != ::getpid();
    })) << "the started program " << pid << " stayed our child";
}

TEST_F(ShellOpen, DocumentsPicturesAndLinksGoToTheDefaultApplication) {
    fs::path folder = freshFolder("docs");
    fs::path document = folder / "Parlune Help.html";
    std::ofstream(document) << "<!DOCTYPE html>\n<title>help</title>\n";
    EXPECT_GT(ShellExecute(0, "open", document.c_str(), "", folder.c_str(), SW_SHOWNORMAL), 32u);
    // A local file reaches the application as its path, a link with an anchor as it is.
    EXPECT_EQ(opener.waitForRun(), std::vector<std::string>{document.string()});

    const std::string url = "mailto:someone@example.org?subject=a b";
    EXPECT_GT(ShellExecute(0, nullptr, url.c_str(), "", "", SW_SHOWNORMAL), 32u);
    // A link to a file at an anchor reaches the browser whole.
    const std::string anchored = DesktopOpenerRecorder::uri(document) + "#context-1008";
    EXPECT_GT(ShellExecute(0, nullptr, anchored.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32u);
    ASSERT_TRUE(parlune::test::waitUntil([&] { return opener.runs().size() == 3; }));
    std::vector<std::string> handed;
    for (const auto& run : opener.runs()) handed.insert(handed.end(), run.begin(), run.end());
    std::sort(handed.begin(), handed.end());
    std::vector<std::string> expected{document.string(), url, anchored};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handed, expected);
}

// Pictures on FAT, exFAT and NTFS media and network shares carry the execute bit; a
// "picture" that is really a script must not be run either.
TEST_F(ShellOpen, APictureWithItsExecuteBitIsOpenedNeverRun) {
    fs::path folder = freshFolder("executable-picture");
    fs::path ran = folder / "ran";
    for (const char* name : {"holiday.jpg", "HOLIDAY.BMP"}) {
        SCOPED_TRACE(name);
        fs::path picture = folder / name;
        std::ofstream(picture) << "#!/bin/sh\ntouch '" << ran.string() << "'\n";
        fs::permissions(picture, fs::perms::owner_all);
        const std::size_t before = opener.runs().size();
        EXPECT_GT(ShellExecute(0, "open", picture.c_str(), nullptr, nullptr, SW_SHOW), 32u);
        ASSERT_TRUE(parlune::test::waitUntil([&] { return opener.runs().size() == before + 1; }));
        EXPECT_EQ(opener.runs().back(), std::vector<std::string>{picture.string()});
    }
    EXPECT_FALSE(fs::exists(ran));
}

TEST_F(ShellOpen, AFailedOpenOrStartIsLoggedWithTheFileAndWhy) {
    fs::path folder = freshFolder("none");
    fs::path saver = folder / "Parlune.scr";
    EXPECT_EQ(ShellExecute(0, nullptr, saver.c_str(), "", "", SW_SHOW), HINSTANCE(SE_ERR_FNF));
    EXPECT_EQ(logLinesWith("Cannot start \"" + saver.string() + "\": there is no such file").size(), 1u);
    EXPECT_EQ(ShellExecute(0, nullptr, "", "", "", SW_SHOW), HINSTANCE(SE_ERR_FNF));
    EXPECT_EQ(ShellExecute(0, nullptr, nullptr, nullptr, nullptr, SW_SHOW), HINSTANCE(SE_ERR_FNF));
    // A one-letter "scheme" is a drive, not a URL.
    EXPECT_EQ(ShellExecute(0, nullptr, "c:missing.txt", "", "", SW_SHOW), HINSTANCE(SE_ERR_FNF));

    // A screen saver that may not run: copied without its execute bit.
    std::ofstream(saver) << "#!/bin/sh\n";
    fs::permissions(saver, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ShellExecute(0, nullptr, saver.c_str(), "", "", SW_SHOW), HINSTANCE(SE_ERR_ACCESSDENIED));
    EXPECT_EQ(logLinesWith("Cannot start \"" + saver.string() + "\": it is not a program this user may run").size(), 1u);

    // No application for the link's scheme.
    EXPECT_EQ(ShellExecute(0, nullptr, "parlune-nothing:x", "", "", SW_SHOW), HINSTANCE(SE_ERR_NOASSOC));
    EXPECT_EQ(logLinesWith("Cannot open \"parlune-nothing:x\": the desktop has no application for parlune-nothing: links")
                  .size(),
              1u);
    EXPECT_FALSE(opener.ran());
}

}  // namespace
