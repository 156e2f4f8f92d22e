// The real parlune under the test display, edited as a user edits it, through XTest keys
// and clicks and a file manager's drop (XDND): a folder dropped on the window becomes a
// group; and a whole first session (a group made, pictures added through the chooser,
// some moved to another group, one renamed, one removed to the trash, a folder dropped),
// after which the player loads exactly that catalogue. Skipped without
// PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "catalogue/Messages.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/WindowNames.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/text/PercentEncoding.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"
#include "configui/main/tests/StoredSetting.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/GuiProgram.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/registry/TRegistry.h"

// After the program's headers: Xlib defines macros named like some of their words.
#include "configui/main/tests/ProgramWindows.h"
#include <X11/keysym.h>

#include "configui/main/tests/XdndDrop.h"

namespace {

namespace fs = std::filesystem;
using parlune::names::kConfigurationTitle;
using namespace std::chrono_literals;

const std::string kRoot = parlune::names::kSettingsRoot;

using parlune::test::waitUntil;

std::string readValue(const std::string& section, const std::string& name) {
    return parlune::test::storedSetting(section, name);
}

void writeValue(const std::string& section, const std::string& name, const std::string& value) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + kRoot + "\\" + section, true));
    registry.WriteString(name, value);
}

// A 48 x 32 BMP of one colour (0x00RRGGBB).
void writeBmp(const fs::path& path, std::uint32_t rgb) { parlune::test::writeSolidBmp(path, 48, 32, rgb); }

std::string fileUri(const fs::path& path) {
    return "file://" + parlune::platform::percentEncode(path.string(), "/");
}

class ParluneEditing : public ::testing::Test {
protected:
    void SetUp() override {
        display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        TRegistry registry;
        registry.DeleteKey("\\" + kRoot);
        writeValue("Properties", "ShowTipForm", "False");
        user = parlune::test::Typist::open(display);
        ASSERT_NE(user, nullptr);
        x = user->connection();
    }
    void TearDown() override {
        if (user && HasFailure()) std::cout << "What the screen showed:\n" << user->describeScreen() << std::endl;
        for (pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t startParlune() {
        const pid_t pid = parlune::test::startProgram(
            parlune::test::binaryDir() / "parlune", {},
            parlune::test::childEnvironment({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0"}));
        if (pid > 0) started.push_back(pid);
        return pid;
    }
    int ended(pid_t pid) {
        const int status = parlune::test::exitStatus(pid);
        if (status != -1) started.erase(std::remove(started.begin(), started.end(), pid), started.end());
        return status;
    }

    // --- the display, as the user sees and touches it -----------------------------------
    // Each step waits for what it brings about; a step that never worked says what the
    // screen showed.

    bool done(bool worked, const std::string& step) {
        if (!worked) ADD_FAILURE() << step << " did not work; " << user->describeScreen();
        return worked;
    }
    Window mainWindow() {
        const Window window = user->waitForWindow(kConfigurationTitle);
        done(window != 0, "showing the main window");
        return window;
    }
    // The keyboard to the main window, taken by the program.
    bool toMainWindow() { return done(user->activate(user->waitForWindow(kConfigurationTitle)), "activating the main window"); }
    void key(KeySym symbol, std::initializer_list<unsigned long> held = {}) { user->press(symbol, held); }
    // A menu command through its access keys: Alt and the menu's letter, then the items';
    // the dialog it opens, once shown.
    Window menu(KeySym menuLetter, std::initializer_list<unsigned long> items, const std::string& opens) {
        const Window dialog = user->menu(user->waitForWindow(kConfigurationTitle), menuLetter, items, opens);
        done(dialog != 0, "the menu command opening \"" + opens + "\"");
        return dialog;
    }
    // The dialog of that title answered with text (typed over what it holds) and Return.
    bool answer(const std::string& title, const std::string& text = {}) {
        return done(user->answer(title, text), "answering \"" + title + "\"");
    }
    bool closeWith(const std::string& title, KeySym symbol, std::initializer_list<unsigned long> held = {}) {
        return done(user->closeWith(title, [&] { user->press(symbol, held); }), "closing \"" + title + "\"");
    }
    // Where the program's image number index shows in the window, top to bottom.
    std::vector<QPoint> find(Window window, int index) {
        return parlune::test::iconPositions(parlune::test::capture(x, window), index);
    }
    // Clicks the caption beside a list item's icon until what it brings about shows.
    bool click(Window window, QPoint icon, const std::function<bool()>& shows) {
        const QPoint at = icon + QPoint(40, 8);
        return done(parlune::test::redoUntil(3, 5s, [&] { user->click(window, at.x(), at.y()); }, shows),
                    "a click in the main window");
    }
    void dropFolder(Window window, const fs::path& folder) {
        XWindowAttributes attributes;
        XGetWindowAttributes(x, window, &attributes);
        EXPECT_TRUE(parlune::test::dropUriList(x, window, attributes.width / 2, attributes.height / 2,
                                               "# dropped\r\n" + fileUri(folder) + "/\r\n"));
    }

    std::string display;
    std::unique_ptr<parlune::test::Typist> user;
    Display* x = nullptr;
    std::vector<pid_t> started;
};

// Images of the lists in the program's image strip.
constexpr int kGroupImage = 13;
constexpr int kPictureImage = 16;

TEST_F(ParluneEditing, AFolderDroppedFromAFileManagerBecomesAGroup) {
    const fs::path folder = parlune::test::freshFolder("Sommer 2023 am M\xC3\xBCggelsee");
    writeBmp(folder / "Boot.bmp", 0xC81E1E);
    writeBmp(folder / "\xC3\x9C" "fer.bmp", 0x1EC81E);
    std::ofstream(folder / "liste.txt") << "no picture";
    const pid_t parlune = startParlune();
    const Window window = mainWindow();
    ASSERT_NE(window, 0u);
    dropFolder(window, folder);
    EXPECT_TRUE(waitUntil([] { return readValue("Group1", "NumberOfPictures") == "2"; }));
    EXPECT_EQ(readValue("Group Details", "NumberOfGroups"), "1");
    EXPECT_EQ(readValue("Group1", "Name"), "Sommer 2023 am M\xC3\xBCggelsee");
    EXPECT_EQ(readValue("Group1", "PictureDesc1"), "Boot");
    EXPECT_EQ(readValue("Group1", "PictureName2"), (folder / "\xC3\x9C" "fer.bmp").string());
    closeWith(kConfigurationTitle, XK_c, {XK_Alt_L});   // "&Close"
    EXPECT_EQ(ended(parlune), 0);
}

TEST_F(ParluneEditing, AFirstSessionIsWhatThePlayerLoads) {
    const fs::path pictures = parlune::test::freshFolder("my pictures");
    writeBmp(pictures / "Anemone.bmp", 0xC82828);
    writeBmp(pictures / "Birch.bmp", 0x28C828);
    writeBmp(pictures / "Cliff.bmp", 0x2828C8);
    writeBmp(pictures / "Dune.bmp", 0xC8C828);
    const fs::path dropped = parlune::test::freshFolder("Urlaub \xC3\x84gypten");
    writeBmp(dropped / "Nil.bmp", 0x0A0A0A);
    writeValue("Properties", "PictureLoadPath", pictures.string());
    writeValue("Properties", "PictureFileDelete", "True");
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
    fs::remove_all(trash.parent_path());

    const pid_t parlune = startParlune();
    const Window window = mainWindow();
    ASSERT_NE(window, 0u);

    // A group: Edit > Group > Add, its name typed into the prompt.
    ASSERT_NE(menu(XK_e, {XK_g, XK_a}, "New Group"), 0u);
    ASSERT_TRUE(answer("New Group", "Holiday"));
    ASSERT_TRUE(waitUntil([] { return readValue("Group1", "Name") == "Holiday"; }));

    // Pictures through the chooser: Edit > Picture > Add, every file chosen, each prompt
    // answered with the proposed description.
    ASSERT_NE(menu(XK_e, {XK_p, XK_a}, "Open picture(s)"), 0u);
    ASSERT_TRUE(done(user->closeWith("Open picture(s)",
                                     [&] {
                                         key(XK_a, {XK_Control_L});
                                         key(XK_Return);
                                     }),
                     "choosing every picture"));
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(answer("Add Picture"));
        if (k < 4) {
            ASSERT_TRUE(waitUntil([&] { return readValue("Group1", "NumberOfPictures") == std::to_string(k); }));
        }
    }
    ASSERT_TRUE(waitUntil([] { return readValue("Group1", "NumberOfPictures") == "4"; }));

    // A second group, then two pictures of the first moved there.
    ASSERT_NE(menu(XK_e, {XK_g, XK_a}, "New Group"), 0u);
    ASSERT_TRUE(answer("New Group", "Work"));
    ASSERT_TRUE(waitUntil([] { return readValue("Group2", "Name") == "Work"; }));
    // (A selected item's icon is drawn tinted: only "Holiday" shows the plain one.)
    std::vector<QPoint> groups;
    ASSERT_TRUE(waitUntil([&] { return (groups = find(window, kGroupImage)).size() == 1; }));
    ASSERT_TRUE(click(window, groups[0], [&] {   // "Holiday": now "Work" shows the plain icon
        const std::vector<QPoint> plain = find(window, kGroupImage);
        return plain.size() == 1 && plain[0] != groups[0];
    }));
    std::vector<QPoint> rows;
    ASSERT_TRUE(waitUntil([&] { return !(rows = find(window, kPictureImage)).empty(); }));
    // Into the pictures list (the picture clicked is selected), then by keys: Birch and Cliff.
    ASSERT_TRUE(click(window, rows[0], [&] {
        const std::vector<QPoint> plain = find(window, kPictureImage);
        return std::find(plain.begin(), plain.end(), rows[0]) == plain.end();
    }));
    ASSERT_TRUE(toMainWindow());
    key(XK_Home);
    key(XK_Down);
    key(XK_Down, {XK_Shift_L});
    ASSERT_NE(menu(XK_e, {XK_p, XK_m}, "Move Picture"), 0u);
    ASSERT_TRUE(closeWith("Move Picture", XK_m, {XK_Alt_L}));   // "&Move" to the group preselected, "Work"
    ASSERT_TRUE(waitUntil([] { return readValue("Group2", "NumberOfPictures") == "2"; }));
    // One transaction: the pictures left "Holiday" as they reached "Work".
    EXPECT_EQ(readValue("Group1", "NumberOfPictures"), "2");

    // The last picture moved is selected in "Work": renamed in place (F2 in the pictures
    // list, which has the keyboard again when the dialog has gone).
    ASSERT_TRUE(toMainWindow());
    key(XK_F2);
    key(XK_a, {XK_Control_L});
    user->type("Cliff at dawn");
    key(XK_Return);
    ASSERT_TRUE(waitUntil([] { return readValue("Group2", "PictureDesc2") == "Cliff at dawn"; }));

    // "Birch" removed with Delete, its file to the trash (both questions answered Yes).
    ASSERT_TRUE(toMainWindow());
    key(XK_Home);   // the pictures list has the keyboard since the rename
    key(XK_Delete);
    ASSERT_TRUE(answer(kConfirmCaption));
    ASSERT_TRUE(answer(kConfirmCaption));
    ASSERT_TRUE(waitUntil([] { return readValue("Group2", "NumberOfPictures") == "1"; }));
    EXPECT_FALSE(fs::exists(pictures / "Birch.bmp"));
    EXPECT_TRUE(fs::exists(trash / "Birch.bmp"));

    // A folder dropped from a file manager.
    dropFolder(window, dropped);
    ASSERT_TRUE(waitUntil([] { return readValue("Group Details", "NumberOfGroups") == "3"; }));

    closeWith(kConfigurationTitle, XK_c, {XK_Alt_L});   // "&Close"
    EXPECT_EQ(ended(parlune), 0);

    // The player loads exactly that.
    using namespace parlune::player;
    reset_player_state();
    ConfigurationRunning = true;   // no timer or hot keys in this process
    load_settings();
    ASSERT_EQ(Settings.NumberOfGroups, 3);
    struct Expected {
        std::string group;
        std::vector<std::pair<std::string, fs::path>> pictures;   // description, file
    };
    const std::vector<Expected> expected {
        {"Holiday", {{"Anemone", pictures / "Anemone.bmp"}, {"Dune", pictures / "Dune.bmp"}}},
        {"Work", {{"Cliff at dawn", pictures / "Cliff.bmp"}}},
        {"Urlaub \xC3\x84gypten", {{"Nil", dropped / "Nil.bmp"}}},
    };
    for (int g = 1; g <= 3; ++g) {
        const Expected& e = expected[static_cast<std::size_t>(g - 1)];
        SCOPED_TRACE(e.group);
        ASSERT_NE(picture_record(g, 1), nullptr);
        EXPECT_EQ(picture_record(g, 1)->Text, e.group);
        ASSERT_EQ(group_picture_count(g), static_cast<int>(e.pictures.size()));
        EXPECT_TRUE(group_enabled(g));
        for (std::size_t m = 1; m <= e.pictures.size(); ++m) {
            const PictureRecord* record = picture_record(g, static_cast<int>(m) + 1);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->Detail, e.pictures[m - 1].first);
            EXPECT_EQ(record->Text, e.pictures[m - 1].second.string());
            EXPECT_EQ(record->Flags, 0);
        }
    }
    EXPECT_EQ(TotalPictures, 4);
    reset_player_state();
}

}  // namespace
