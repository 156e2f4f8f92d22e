// Desktop entries: arguments and values escaped as the Desktop Entry Specification asks,
// read back the way the desktop reads them, and accepted by desktop-file-validate.
#include <gtest/gtest.h>

#include <fstream>

#include "setup/DesktopEntry.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

// Every Exec argument goes in double quotes, even a plain path, so spaces need no escape. Inside
// the quotes, a quote, backquote, dollar sign or backslash takes a backslash. A percent sign is
// doubled, since a single one would start a field code.
TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        std::string argument, quoted;
    };
    const Case cases[] = {
        {"/opt/parlune/parlune-player", "\"/opt/parlune/parlune-player\""},
        {"/home/u/My Programs/p", "\"/home/u/My Programs/p\""},
        {"a\"b", "\"a\\\"b\""},
        {"a`b$c", "\"a\\`b\\$c\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"100%", "\"100%%\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteExecArgument(c.argument), c.quoted) << c.argument;
}

// String values keep inner spaces, but a leading space becomes \s. Backslash, newline, tab and
// carriage return become two-character escapes.
TEST(DesktopEntry, StringValuesAreEscaped) {
    struct Case {
        std::string value, escaped;
    };
    const Case cases[] = {
        {"plain", "plain"},       {"two words", "two words"}, {" leading", "\\sleading"},
        {"a\\b", "a\\\\b"},       {"line\nbreak", "line\\nbreak"}, {"tab\there", "tab\\there"},
        {"cr\rhere", "cr\\rhere"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeValue(c.value), c.escaped) << c.value;
}

// Paths a user may well choose, and a few a hostile folder name could hold: each comes
// back whole from the written entry, and every entry is valid.
TEST(DesktopEntry, ReadsBackWholeAndValidates) {
    // Each entry is written to its own file in an emptied folder, numbered by n.
    const auto dir = parlune::test::freshFolder("entries");
    const std::string folders[] = {
        "/opt/parlune",
        "/home/u/My Programs/Parlune Wallpaper Manager",
        "/home/u/it's \"quoted\"",
        "/home/u/$HOME `date` 100% done\\now",
        "/home/u/ leading space",
    };
    int n = 0;
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder);
        DesktopEntry entry;
        entry.name = "Parlune Player";
        entry.comment = "Parlune Player";
        entry.exec = {folder + "/parlune-player"};
        entry.workingFolder = folder + "/";
        const auto file = dir / ("entry" + std::to_string(++n) + ".desktop");
        std::ofstream(file, std::ios::binary) << desktopEntryText(entry);

        const auto keys = readDesktopEntry(file);
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys->at("Type"), "Application");
        EXPECT_EQ(keys->at("Name"), "Parlune Player");
        // Comment is left out when it would repeat the name.
        EXPECT_EQ(keys->count("Comment"), 0u);  // the same as the name
        // Getting the one argument back through execArguments shows that the quoting and escaping
        // undo each other, even for quotes, dollar signs, backquotes and percent signs in the
        // folder.
        EXPECT_EQ(execArguments(keys->at("Exec")), entry.exec);
        // Path keeps the trailing slash it was written with.
        EXPECT_EQ(keys->at("Path"), folder + "/");
        // The validator's verdict is checked only when it gave one; any complaint text fails the
        // case.
        if (const auto complaints = validateDesktopEntry(file)) {
            EXPECT_EQ(*complaints, "");
        }
    }
}

TEST(DesktopEntry, ADocumentOpensThroughTheDesktopsOpener) {
    const auto dir = parlune::test::freshFolder("document-entry");
    DesktopEntry entry;
    entry.name = "Kestrum Home Page";
    entry.comment = "The maker's page";
    entry.exec = {"xdg-open", "/home/u/Parlune/Kestrum.htm"};
    const auto file = dir / "page.desktop";
    std::ofstream(file, std::ios::binary) << desktopEntryText(entry);
    const auto keys = readDesktopEntry(file);
    ASSERT_TRUE(keys);
    EXPECT_EQ(execArguments(keys->at("Exec")), entry.exec);
    EXPECT_EQ(keys->at("Comment"), "The maker's page");
    // With no working folder set, no Path key is written at all.
    EXPECT_EQ(keys->count("Path"), 0u);
    if (const auto complaints = validateDesktopEntry(file)) {
        EXPECT_EQ(*complaints, "");
    }
}

// desktopEntryFolder gives the Path key without its trailing slash, or else the folder of the
// absolute file named in Exec (the document's, behind the opener). A relative program, keys
// outside [Desktop Entry], and text with no entry all give an empty folder.
TEST(DesktopEntry, TheFolderAnEntryPointsIntoIsReadBack) {
    struct Case {
        const char* what;
        std::string text, folder;
    };
    const auto written = [](const std::vector<std::string>& exec, const std::string& path) {
        DesktopEntry entry;
        entry.name = "Parlune Player";
        entry.exec = exec;
        entry.workingFolder = path;
        return desktopEntryText(entry);
    };
    const std::string odd = "/home/u/My \"Odd\" $Folder 100% \\ here";
    const Case cases[] = {
        {"a program", written({"/opt/parlune/parlune-player"}, "/opt/parlune/"), "/opt/parlune"},
        {"a document", written({"xdg-open", odd + "/Kestrum.htm"}, ""), odd},
        {"an odd folder", written({odd + "/parlune-player"}, odd + "/"), odd},
        {"only a working folder", "[Desktop Entry]\nExec=player\nPath=/opt/p/\n", "/opt/p"},
        {"a relative program", "[Desktop Entry]\nExec=parlune-player\n", ""},
        {"keys of another group", "[Desktop Action x]\nExec=/opt/other/x\n[Desktop Entry]\nName=n\n", ""},
        {"no entry", "garbage", ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopEntryFolder(c.text), c.folder) << c.what;
}

}  // namespace
}  // namespace parlune::setup::test
