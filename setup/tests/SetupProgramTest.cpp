// The real parlune-setup from the build's distribution folder, under Xvfb, driven by key
// presses as a user would: the licence accepted, a folder typed, OK pressed; the programs
// land in the folder, the menu and login entries appear and the player starts. After the
// player is closed, "Uninstall Parlune" from the menu removes all of it: the home folder
// holds exactly what it held before, apart from the data root's own files. The same after
// the installation was moved, or the newer of two removed first; an entry the user changed
// stays; the setup window stays on a small screen whatever folder is chosen. A folder of
// the user's files, or one others can write into, is refused before anything is made; a
// full disk and a kill leave an installation its uninstaller removes whole. Skipped
// without PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

#include "catalogue/WindowNames.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/registry/Registry.h"
#include "platform/root/DataRoot.h"
#include "platform/system/Folders.h"
#include "platform/system/tests/PrivateXServer.h"
#include "platform/system/ProgramNames.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "setup/SetupNames.h"
#include "setup/ShellLink.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/GuiProgram.h"
#include "tests/support/TestEnvironment.h"

// After the other headers: Xlib defines macros named like some of their words.
#include <X11/keysym.h>

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kLicenseTitle[] = "Parlune Wallpaper Manager Software License Agreement";
constexpr char kBrowseTitle[] = "Choose Directory";

fs::path distFolder() { return parlune::test::binaryDir().parent_path() / "dist"; }

// The login's folder and the folders above the install's go only when the file system
// tells they were made during the install: the tests that expect them to go skip without.
constexpr char kNoBirthTimes[] = "the file system of the test root keeps no birth times";

class SetupProgram : public ::testing::Test {
protected:
    void SetUp() override {
        display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        // A home of its own, with every folder where a user's desktop keeps it.
        home = parlune::test::freshFolder("user-home");
        environment = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
                       "XDG_CONFIG_HOME=" + (home / ".config").string(),
                       "PARLUNE_ROOT=" + (home / ".local/share/parlune").string()};
        for (const auto& entry : environment) {
            const auto equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        dataRoot = parlune::platform::dataRoot();
        typist = parlune::test::Typist::open(display);
        ASSERT_TRUE(typist);
    }
    void TearDown() override {
        if (const HWND player = FindWindow(parlune::names::kPlayerClass, nullptr))
            PostMessage(player, WM_COMMAND, parlune::player::kCmdClose, 0);
        for (pid_t pid : children) parlune::test::stopGuiProgram(pid);
    }

    pid_t start(const fs::path& program, const std::vector<std::string>& args) {
        const pid_t pid = parlune::test::startGuiProgram(program, args, display, environment);
        if (pid) children.push_back(pid);
        return pid;
    }
    int ended(pid_t pid) {
        const int code = parlune::test::waitForExit(pid, 30s);
        if (code < 0) ADD_FAILURE() << "still running: " << typist->describeScreen();
        return code;
    }
    bool waitUntil(const std::function<bool()>& condition) { return parlune::test::waitUntil(condition, 30s); }
    bool focused(const std::string& title) {
        const bool found = waitUntil([&] { return typist->focusedWindowTitle() == title; });
        if (!found) ADD_FAILURE() << "waited for \"" << title << "\"; " << typist->describeScreen();
        return found;
    }
    // Presses the key on the focused window of that title until the focus leaves that
    // window: a press that came before the window took keys is pressed again, and a window
    // that has gone gets no second one.
    bool pressOn(const std::string& title, unsigned long keysym, const std::vector<unsigned long>& modifiers = {},
                 std::chrono::seconds patience = 5s) {
        if (!focused(title)) return false;
        const unsigned long window = typist->focusedWindow();
        for (int attempt = 0; attempt < 5; ++attempt) {
            typist->press(keysym, modifiers);
            if (parlune::test::waitUntil([&] { return typist->focusedWindow() != window; }, patience)) return true;
        }
        ADD_FAILURE() << "the keys did not take on \"" << title << "\"; " << typist->describeScreen();
        return false;
    }

    // Starts an install as a user does: the agreement accepted, the folder typed into the
    // chooser, and OK, which the window that comes up next (the completion message, an
    // error) has taken when this returns. setup is the program's process.
    void startInstallInto(const fs::path& folder, pid_t& setup) {
        setup = start(distFolder() / parlune::names::kSetupProgram, {"-install"});
        ASSERT_TRUE(pressOn(kLicenseTitle, XK_Return));
        ASSERT_NO_FATAL_FAILURE(chooseFolder(folder));
        // The copy may take a while before the next window comes up over the setup window.
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return, {}, 60s));
    }
    // Types the folder into the chooser that "&Browse" opens from the setup window.
    void chooseFolder(const fs::path& folder) {
        ASSERT_TRUE(pressOn(kSetupCaption, XK_b, {XK_Alt_L}));
        ASSERT_TRUE(focused(kBrowseTitle));
        typist->type(folder.string());
        ASSERT_TRUE(pressOn(kBrowseTitle, XK_Return));
    }
    // Installs through the setup window, OK to the completion message; then the player it
    // started is closed again.
    void installInto(const fs::path& folder) {
        pid_t setup = 0;
        ASSERT_NO_FATAL_FAILURE(startInstallInto(folder, setup));
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
        EXPECT_EQ(ended(setup), 0);
        closePlayer();
    }
    void closePlayer() {
        ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::names::kPlayerClass, nullptr) != 0; }));
        PostMessage(FindWindow(parlune::names::kPlayerClass, nullptr), WM_COMMAND, parlune::player::kCmdClose, 0);
        ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::names::kPlayerClass, nullptr) == 0; }));
    }
    // Runs the uninstaller from folder and answers Yes to its question; the window that
    // then has the keyboard (the box that says how it went), as shown.
    parlune::test::ShownWindow uninstallFrom(const fs::path& folder, pid_t& uninstaller) {
        uninstaller = start(folder / parlune::names::kSetupProgram, {});
        EXPECT_TRUE(pressOn(kSetupCaption, XK_Return, {}, 60s));  // "Are you sure ...?"
        EXPECT_TRUE(focused(kSetupCaption));
        const unsigned long box = typist->focusedWindow();
        for (const auto& window : typist->shownWindows())
            if (window.id == box) return window;
        ADD_FAILURE() << "no box: " << typist->describeScreen();
        return {};
    }
    // Runs the uninstaller from folder, answers Yes and closes the box that says how it
    // went; the program has ended when this returns.
    void uninstallAndClose(const fs::path& folder) {
        pid_t uninstaller = 0;
        uninstallFrom(folder, uninstaller);
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
        EXPECT_EQ(ended(uninstaller), 0);
    }
    // Whether the window lies wholly on the screen.
    bool onTheScreen(const parlune::test::ShownWindow& window) {
        const auto screen = parlune::test::RootPixels::open(display);
        return screen && window.width > 0 && window.height > 0 && window.x >= 0 && window.y >= 0 &&
               window.x + window.width <= screen->width() && window.y + window.height <= screen->height();
    }

    // The window as the screen shows it now (none when it is gone).
    parlune::test::ShownWindow shownNow(unsigned long id) {
        for (const auto& window : typist->shownWindows())
            if (window.id == id) return window;
        return {};
    }
    // Whether a window comes to lie wholly on the screen. The programs fit a window to the
    // screen as they show it, so the first place seen may still be the one Qt gave it.
    bool comesOnTheScreen(const std::function<parlune::test::ShownWindow()>& current) {
        return parlune::test::waitUntil([&] { return onTheScreen(current()); }, 5s);
    }

    // Every file and folder of the home, less the data root's own (its Windows and
    // system folders are the installation's too).
    std::set<std::string> homeTree() {
        const std::string root = dataRoot.lexically_relative(home).string();
        std::set<std::string> tree;
        for (const auto& path : treeOf(home)) {
            const bool inDataRoot = path == root || path.rfind(root + "/", 0) == 0;
            const bool inWindows = path.rfind(root + "/windows", 0) == 0;
            if (!inDataRoot || inWindows) tree.insert(path);
        }
        return tree;
    }

    std::string display;
    fs::path home, dataRoot;
    std::vector<std::string> environment;
    std::unique_ptr<parlune::test::Typist> typist;
    std::vector<pid_t> children;
};

TEST_F(SetupProgram, InstallsStartsThePlayerAndUninstallsLeavingTheHomeAsItWas) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const fs::path install = home / "Parlune Programs";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    // Install: accept the agreement, type the folder, OK, and OK to the completion message.
    pid_t setup = 0;
    ASSERT_NO_FATAL_FAILURE(startInstallInto(install, setup));
    EXPECT_EQ(installedDir(), install.string());
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(setup), 0);

    ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::names::kPlayerClass, nullptr) != 0; }));
    // Everything of the distribution folder, and the log.
    std::set<std::string> expected;
    for (const auto& name : treeOf(distFolder())) expected.insert(name);
    expected.insert(kUninstallLog);
    EXPECT_EQ(treeOf(install), expected);
    EXPECT_EQ(fs::status(install / parlune::names::kPlayerProgram).permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    const fs::path menu = home / ".local/share/applications" / kMenuFolder;
    const fs::path autostart = home / ".config/autostart";
    EXPECT_EQ(treeOf(menu), (std::set<std::string>{"Parlune Player.desktop", "Parlune Help.desktop",
                                                    "Parlune Home Page.desktop", "Kestrum Home Page.desktop",
                                                    "Uninstall Parlune.desktop"}));
    EXPECT_EQ(treeOf(autostart), std::set<std::string>{"Parlune Player.desktop"});
    for (const auto& entry : {menu / "Parlune Player.desktop", autostart / "Parlune Player.desktop"}) {
        const auto keys = readDesktopEntry(entry);
        ASSERT_TRUE(keys);
        EXPECT_EQ(execArguments(keys->at("Exec")), std::vector<std::string>{(install / "parlune-player").string()});
        if (const auto complaints = validateDesktopEntry(entry)) {
            EXPECT_EQ(*complaints, "");
        }
    }
    EXPECT_TRUE(fs::exists(dataRoot / "windows" / kMakerPage));
    EXPECT_TRUE(fs::exists(dataRoot / "windows" / "system" / parlune::names::kScreenSaverFile));

    // While the player runs, setup refuses to start, and says so in the log too.
    const pid_t refused = start(distFolder() / parlune::names::kSetupProgram, {"-install"});
    ASSERT_TRUE(pressOn("Setup Error", XK_Return));
    EXPECT_EQ(ended(refused), 0);
    EXPECT_EQ(parlune::test::logLinesWith("A previous version of Parlune is already running").size(), 1u);

    // Close the player, then uninstall from the menu's entry.
    PostMessage(FindWindow(parlune::names::kPlayerClass, nullptr), WM_COMMAND, parlune::player::kCmdClose, 0);
    ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::names::kPlayerClass, nullptr) == 0; }));
    const auto uninstallEntry = readDesktopEntry(menu / "Uninstall Parlune.desktop");
    ASSERT_TRUE(uninstallEntry);
    const auto command = execArguments(uninstallEntry->at("Exec"));
    ASSERT_EQ(command.size(), 1u);
    const pid_t uninstall = start(command.front(), {});
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return, {}, 60s));  // "Are you sure ...?"
    ASSERT_TRUE(focused(kSetupCaption));                      // "Uninstallation complete."
    EXPECT_FALSE(fs::exists(install));
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstall), 0);

    EXPECT_EQ(homeTree(), before);
    // The settings store keeps the install folder, as it always did.
    EXPECT_EQ(installedDir(), install.string());
}

TEST_F(SetupProgram, AnyOtherLetterCaseUninstalls) {
    // Started from the distribution folder there is no log: the question comes, not the
    // agreement, and No leaves everything as it was.
    const auto before = homeTree();
    const pid_t setup = start(distFolder() / parlune::names::kSetupProgram, {"-Install"});
    ASSERT_TRUE(focused(kSetupCaption));
    EXPECT_FALSE(typist->windowShown(kLicenseTitle));
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Escape));
    EXPECT_EQ(ended(setup), 0);
    EXPECT_EQ(homeTree(), before);
}

TEST_F(SetupProgram, ASecondInstallThenAnUninstallLeaveTheHomeAsItWas) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // The user's own empty folder above the install folder; the chooser makes the two
    // folders below it, the first install the menu's and the login's folders.
    fs::create_directories(home / "Apps");
    const fs::path install = home / "Apps" / "New" / "Parlune";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    installInto(install);
    installInto(install);
    // An edited log names the user's folder too.
    { std::ofstream(install / kUninstallLog, std::ios::binary | std::ios::app) << "Dir=" << (home / "Apps").string() << "/\r\n"; }

    pid_t uninstaller = 0;
    const parlune::test::ShownWindow box = uninstallFrom(install, uninstaller);
    EXPECT_TRUE(comesOnTheScreen([&] { return shownNow(box.id); })) << typist->describeScreen();
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);
    EXPECT_EQ(homeTree(), before);
    EXPECT_EQ(parlune::test::logLinesWith("Refused the line \"Dir=" + (home / "Apps").string() + "/\"").size(), 1u);
}

TEST_F(SetupProgram, UninstallingAnOlderInstallationLeavesANewerOneWhole) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const fs::path first = home / "Parlune Programs";
    const fs::path second = home / "alt" / "parlune";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();
    installInto(first);
    installInto(second);
    const fs::path menu = home / ".local/share/applications" / kMenuFolder;
    const fs::path autostart = home / ".config/autostart";
    const fs::path saver = dataRoot / "windows" / "system" / parlune::names::kScreenSaverFile;
    const auto entries = treeOf(menu);
    ASSERT_EQ(entries.size(), 5u);

    // The first goes; the second keeps its menu, its login start and its screen saver.
    pid_t uninstaller = 0;
    uninstallFrom(first, uninstaller);
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(treeOf(menu), entries);
    for (const auto& entry : {menu / "Parlune Player.desktop", autostart / "Parlune Player.desktop"}) {
        const auto keys = readDesktopEntry(entry);
        ASSERT_TRUE(keys) << entry;
        EXPECT_EQ(execArguments(keys->at("Exec")), std::vector<std::string>{(second / "parlune-player").string()});
    }
    EXPECT_TRUE(fs::exists(saver));
    EXPECT_EQ(parlune::test::logLinesWith("Left in place for the installation in " + second.string()).size(), 1u);

    // The second's own uninstall then takes everything, without a word of complaint.
    uninstallFrom(second, uninstaller);
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);
    EXPECT_EQ(parlune::test::logLinesWith("Unable to remove").size(), 0u);
    // The desktop's folders of menu entries and of login programs, which the first made
    // and could not take away then, stay empty: the second found them there.
    auto expected = before;
    expected.insert({".config", ".config/autostart", ".local/share/applications"});
    EXPECT_EQ(homeTree(), expected);
}

TEST_F(SetupProgram, RemovingTheNewerInstallationFirstLeavesNothingToComplainAbout) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // The newer one takes the entries, the pages and the screen saver with it; the older
    // one's lines of them then name what is gone, which is no failure.
    const fs::path first = home / "Parlune Programs";
    const fs::path second = home / "alt" / "parlune";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();
    installInto(first);
    installInto(second);
    for (const auto& folder : {second, first}) {
        SCOPED_TRACE(folder.string());
        ASSERT_NO_FATAL_FAILURE(uninstallAndClose(folder));
        EXPECT_FALSE(fs::exists(folder));
    }
    EXPECT_EQ(parlune::test::logLinesWith("Unable to remove").size(), 0u);
    EXPECT_EQ(parlune::test::logLinesWith("nothing was removed").size(), 0u);
    EXPECT_EQ(homeTree(), before);
}

TEST_F(SetupProgram, AMovedInstallationIsRemovedFromWhereItStands) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const fs::path first = home / ".local/lib/parlune";
    const fs::path moved = home / "apps" / "parlune";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    fs::create_directories(moved.parent_path());
    const auto before = homeTree();
    installInto(first);
    fs::rename(first, moved);
    ASSERT_NO_FATAL_FAILURE(uninstallAndClose(moved));
    // Its programs, its folder and the one above where it was made, its entries, its pages
    // and its screen saver, and no line called one Setup did not make.
    EXPECT_EQ(homeTree(), before);
    EXPECT_EQ(parlune::test::logLinesWith("Refused the line").size(), 0u);
    EXPECT_EQ(parlune::test::logLinesWith("the installation was moved there from " + first.string()).size(), 1u);
}

TEST_F(SetupProgram, AnEntryTheUserChangedStays) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const fs::path install = home / "Parlune Programs";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    installInto(install);
    // The login entry now starts the user's own morning script.
    const fs::path login = home / ".config/autostart/Parlune Player.desktop";
    const std::string mine =
        "[Desktop Entry]\nType=Application\nName=Morning\nExec=xterm -e my-morning-script\nPath=/usr/bin/\n";
    std::ofstream(login, std::ios::binary) << mine;
    ASSERT_NO_FATAL_FAILURE(uninstallAndClose(install));
    EXPECT_FALSE(fs::exists(install));
    std::ifstream in(login, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), mine);
    EXPECT_EQ(parlune::test::logLinesWith("left " + login.string() + " in place").size(), 1u);
    EXPECT_FALSE(fs::exists(home / ".local/share/applications" / kMenuFolder));
}

TEST_F(SetupProgram, AnInstallIntoTheHomeTakesNothingOfTheUsersAway) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // The user's own files in the home, which the folder chooser accepts as it is.
    std::ofstream(home / ".bashrc") << "the user's";
    std::ofstream(home / "secret.txt") << "the user's";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();
    installInto(home);
    // An edited log names them.
    {
        std::ofstream log(home / kUninstallLog, std::ios::binary | std::ios::app);
        log << "File=" << (home / ".bashrc").string() << "\r\nFile=" << (home / "secret.txt").string() << "\r\n";
    }
    pid_t uninstaller = 0;
    uninstallFrom(home, uninstaller);
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);
    EXPECT_EQ(homeTree(), before);
    EXPECT_EQ(parlune::test::logLinesWith("Refused the line \"File=" + (home / ".bashrc").string() + "\"").size(), 1u);
    EXPECT_EQ(parlune::test::logLinesWith("Refused the line \"File=" + (home / "secret.txt").string() + "\"").size(), 1u);
}

TEST_F(SetupProgram, AnEditedLogThatNamesNothingOfTheInstallRemovesNothingAndSaysSo) {
    // Another program's login entry, and an installation whose log names it, the home,
    // the folder of temporary files, an empty path and many very long paths.
    const fs::path other = home / ".config/autostart/other-app.desktop";
    fs::create_directories(other.parent_path());
    std::ofstream(other) << "[Desktop Entry]\n";
    const fs::path install = home / "Parlune Programs";
    fs::create_directories(install);
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    fs::copy_file(distFolder() / parlune::names::kSetupProgram, install / parlune::names::kSetupProgram);
    std::vector<std::string> lines{"File=" + other.string(), "Dir=" + home.string() + "/",
                                   "Dir=" + fs::temp_directory_path().string() + "/", "File="};
    for (int i = 0; i < 40; ++i) lines.push_back("File=" + home.string() + "/" + std::to_string(i) + std::string(32000, 'x'));
    {
        std::ofstream log(install / kUninstallLog, std::ios::binary);
        for (const auto& line : lines) log << line << "\r\n";
    }
    const auto before = homeTree();

    pid_t uninstaller = 0;
    const parlune::test::ShownWindow box = uninstallFrom(install, uninstaller);
    // The box fits on the screen and closes at the first key.
    EXPECT_TRUE(comesOnTheScreen([&] { return shownNow(box.id); })) << typist->describeScreen();
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);

    // Nothing went, the log stays to be looked at, and the log file has every refusal.
    EXPECT_EQ(homeTree(), before);
    EXPECT_EQ(parlune::test::logLinesWith("Refused the line").size(), lines.size());
    EXPECT_EQ(parlune::test::logLinesWith("Refused the line \"File=\"").size(), 1u);
    EXPECT_EQ(parlune::test::logLinesWith("Uninstallation complete").size(), 0u);
}

TEST_F(SetupProgram, TheClosingMessageFitsASmallScreenWhateverTheLogHolds) {
    // Lines that Qt would break at their line and paragraph separators into hundreds of
    // lines, and long names of wide characters, on the screens of small machines.
    const fs::path install = home / "Parlune Programs";
    fs::create_directories(install);
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    fs::copy_file(distFolder() / parlune::names::kSetupProgram, install / parlune::names::kSetupProgram);
    std::string wide;
    for (int i = 0; i < 60; ++i) wide += "\xe5\xa3\x81\xe7\xba\xb8";  // two wide characters
    std::vector<std::string> lines;
    for (const char* mark : {"\xe2\x80\xa8", "\xe2\x80\xa9", "\xc2\x85", "\x0b", "\x0c"}) {
        std::string separated;
        for (int i = 0; i < 400; ++i) separated += std::string("a") + mark;
        lines.push_back("File=" + home.string() + "/" + separated);
    }
    for (int i = 0; i < 30; ++i) lines.push_back("File=" + home.string() + "/" + wide + std::to_string(i));
    {
        std::ofstream log(install / kUninstallLog, std::ios::binary);
        for (const auto& line : lines) log << line << "\r\n";
    }
    const auto before = homeTree();

    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        parlune::test::PrivateXServer server(width, height);
        ASSERT_TRUE(server.available());
        display = server.display();
        typist = parlune::test::Typist::open(display);
        ASSERT_TRUE(typist);
        pid_t uninstaller = 0;
        const parlune::test::ShownWindow box = uninstallFrom(install, uninstaller);
        // The box, its last line and its button, lies on the screen, and closes at the first key.
        EXPECT_TRUE(comesOnTheScreen([&] { return shownNow(box.id); })) << typist->describeScreen();
        EXPECT_LE(shownNow(box.id).height, height);
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
        EXPECT_EQ(ended(uninstaller), 0);
        typist.reset();
    }
    EXPECT_EQ(homeTree(), before);
}

TEST_F(SetupProgram, TheSetupWindowStaysOnASmallScreenWhateverTheFolder) {
    // A typed folder of 103 characters, and one of two names of 80 wide characters each,
    // chosen in the chooser's list as a user without such a keyboard would.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\xe5\xa3\x81\xe7\xba\xb8";  // two wide characters
    const fs::path parent = home / "wide";
    const fs::path wideFolder = parent / wide / wide;
    fs::create_directories(wideFolder);
    std::string latin = (home / "a-long-folder-name").string();
    latin += std::string(103 - std::min<std::size_t>(latin.size(), 100), 'x');
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto setupWindow = [&] {
        for (const auto& window : typist->shownWindows())
            if (window.title == kSetupCaption) return window;
        return parlune::test::ShownWindow{};
    };
    const auto chooseWith = [&](const std::function<void()>& keys) {
        ASSERT_TRUE(pressOn(kSetupCaption, XK_b, {XK_Alt_L}));
        ASSERT_TRUE(focused(kBrowseTitle));
        keys();
        ASSERT_TRUE(pressOn(kBrowseTitle, XK_Return));
        ASSERT_TRUE(focused(kSetupCaption));
    };
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        parlune::test::PrivateXServer server(width, height);
        ASSERT_TRUE(server.available());
        display = server.display();
        typist = parlune::test::Typist::open(display);
        ASSERT_TRUE(typist);
        const pid_t setup = start(distFolder() / parlune::names::kSetupProgram, {"-install"});
        ASSERT_TRUE(pressOn(kLicenseTitle, XK_Return));
        ASSERT_TRUE(focused(kSetupCaption));
        EXPECT_TRUE(comesOnTheScreen(setupWindow)) << typist->describeScreen();

        ASSERT_NO_FATAL_FAILURE(chooseWith([&] { typist->type(latin); }));
        EXPECT_TRUE(comesOnTheScreen(setupWindow)) << typist->describeScreen();

        // The wide folder's parent typed, then each of its two names the one folder in the
        // list below the folder it shows.
        ASSERT_NO_FATAL_FAILURE(chooseWith([&] { typist->type(parent.string()); }));
        for (int level = 0; level < 2; ++level)
            ASSERT_NO_FATAL_FAILURE(chooseWith([&] {
                typist->press(XK_Tab, {XK_Shift_L});  // from the path to the list
                typist->press(XK_End);
            }));
        EXPECT_TRUE(comesOnTheScreen(setupWindow)) << typist->describeScreen();

        // OK installs into the wide folder: the folder chosen in the list was that one.
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return, {}, 60s));
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
        EXPECT_EQ(ended(setup), 0);
        // The player it started goes with this screen.
        parlune::test::stopGuiProgram(setup);
        typist.reset();
    }
    EXPECT_EQ(parlune::test::logLinesWith("setup: installed into " + wideFolder.string()).size(), 2u);
}

TEST_F(SetupProgram, AFolderThatCannotBeWrittenStopsTheInstallBeforeAnythingIsMade) {
    // A folder that exists and that nobody, root included, can write into.
    const fs::path readOnly = "/proc";
    if (!fs::is_directory(readOnly)) GTEST_SKIP() << "no " << readOnly;
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    pid_t setup = 0;
    ASSERT_NO_FATAL_FAILURE(startInstallInto(readOnly, setup));
    // The error, under the application's title; the setup window stays for another folder.
    ASSERT_TRUE(pressOn("Kestrum Setup Program", XK_Return));
    ASSERT_TRUE(focused(kSetupCaption));
    EXPECT_EQ(homeTree(), before);
    EXPECT_EQ(parlune::test::logLinesWith("Cannot write to the folder " + readOnly.string()).size(), 1u);
    EXPECT_EQ(parlune::test::logLinesWith("installed into").size(), 0u);
    // "&Cancel" ends Setup.
    ASSERT_TRUE(pressOn(kSetupCaption, XK_c, {XK_Alt_L}));
    EXPECT_EQ(ended(setup), 0);
    EXPECT_EQ(homeTree(), before);
}

TEST_F(SetupProgram, AFolderHoldingTheUsersFilesIsRefusedAndKeepsThem) {
    // The user's own documents under the install's names, and a folder of the user's in the
    // home named like the configuration program.
    const fs::path documents = home / "Documents";
    const std::map<fs::path, std::string> theirs{
        {documents / kWhatsNewFile, "my notes"},
        {documents / kLicenseFile, "my licence"},
        {documents / kMakerPage, "my page"},
        {documents / kUninstallLog, "how I removed my old editor\n"},
        {home / "parlune" / "notes.txt", "mine"},
    };
    for (const auto& [file, text] : theirs) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    pid_t setup = 0;
    ASSERT_NO_FATAL_FAILURE(startInstallInto(documents, setup));
    // The refusal, under the application's title; the setup window stays for another folder.
    ASSERT_TRUE(pressOn("Kestrum Setup Program", XK_Return));
    ASSERT_NO_FATAL_FAILURE(chooseFolder(home));
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return, {}, 60s));
    ASSERT_TRUE(pressOn("Kestrum Setup Program", XK_Return));
    ASSERT_TRUE(pressOn(kSetupCaption, XK_c, {XK_Alt_L}));
    EXPECT_EQ(ended(setup), 0);

    // Each folder refused with the names, nothing made, nothing of the user's replaced.
    EXPECT_EQ(parlune::test::logLinesWith("Setup will not install into " + documents.string() +
                                          ". It holds these under the names of Parlune's own files, and no earlier "
                                          "install into it made them: License Agreement.txt Whats New.txt Kestrum.htm "
                                          "uninstall.log Move them elsewhere")
                  .size(),
              1u);
    EXPECT_EQ(parlune::test::logLinesWith("Setup will not install into " + home.string() +
                                          ". It holds these under the names of Parlune's own files, and no earlier "
                                          "install into it made them: parlune (a folder) Move them elsewhere")
                  .size(),
              1u);
    EXPECT_EQ(homeTree(), before);
    for (const auto& [file, text] : theirs) {
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text) << file;
    }
}

TEST_F(SetupProgram, AFolderOthersCanWriteIntoIsRefused) {
    // A folder anyone may write into, as another user could make one under /tmp.
    const fs::path shared = home / "shared";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all);
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    pid_t setup = 0;
    ASSERT_NO_FATAL_FAILURE(startInstallInto(shared, setup));
    ASSERT_TRUE(pressOn("Kestrum Setup Program", XK_Return));
    ASSERT_TRUE(pressOn(kSetupCaption, XK_c, {XK_Alt_L}));
    EXPECT_EQ(ended(setup), 0);
    EXPECT_EQ(parlune::test::logLinesWith("Setup will not install into " + shared.string() +
                                          ". Other users can write into the folder. Others could then replace the "
                                          "programs that your login starts.")
                  .size(),
              1u);
    EXPECT_EQ(homeTree(), before);
}

// A small file system mounted over a folder for as long as it lives (only root may mount).
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& at, std::uintmax_t bytes) : m_at(at) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    ~SmallFileSystem() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    fs::path m_at;
    bool m_mounted = false;
};

TEST_F(SetupProgram, AFullDiskNamesWhatDidNotArriveAndLeavesAnInstallationThatCanBeRemoved) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can mount a small file system";
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // Room for the setup program and the documents, not for the other programs.
    const fs::path small = home / "small";
    fs::create_directories(small);
    const SmallFileSystem disk(small, fs::file_size(distFolder() / parlune::names::kSetupProgram) + (256 << 10));
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
    const fs::path install = small / "Parlune";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    pid_t setup = 0;
    ASSERT_NO_FATAL_FAILURE(startInstallInto(install, setup));
    // The install stops at the screen saver that did not arrive (or, were there room for
    // it, completes): either message names the player and its entries.
    if (typist->focusedWindowTitle() == "Kestrum Setup Program") {
        ASSERT_TRUE(pressOn("Kestrum Setup Program", XK_Return));
        ASSERT_TRUE(pressOn(kSetupCaption, XK_c, {XK_Alt_L}));
    } else {
        ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    }
    EXPECT_EQ(ended(setup), 0);
    const fs::path menu = home / ".local/share/applications" / kMenuFolder;
    const fs::path autostart = home / ".config/autostart";
    const auto said = parlune::test::logLinesWith("These files could not be copied:");
    ASSERT_EQ(said.size(), 1u);
    for (const auto& named : {(install / parlune::names::kPlayerProgram).string(),
                              "These menu and login entries could not be made: " + (menu / "Parlune Player.desktop").string() +
                                  " " + (autostart / "Parlune Player.desktop").string()})
        EXPECT_NE(said[0].find(named), std::string::npos) << named << " in " << said[0];
    // No entry for the player that is not there; the uninstaller and its log are.
    EXPECT_FALSE(fs::exists(install / parlune::names::kPlayerProgram));
    EXPECT_FALSE(fs::exists(menu / "Parlune Player.desktop"));
    EXPECT_FALSE(fs::exists(autostart / "Parlune Player.desktop"));
    EXPECT_TRUE(fs::is_regular_file(install / parlune::names::kSetupProgram));
    EXPECT_TRUE(fs::is_regular_file(install / kUninstallLog));

    // The uninstaller in the folder takes away what was made.
    pid_t uninstaller = 0;
    uninstallFrom(install, uninstaller);
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);
    EXPECT_EQ(homeTree(), before);
}

// The hidden file of the copy the program was making when it was killed; empty for none.
fs::path copyUnderWay(const fs::path& folder, const std::string& name) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.size() == name.size() + 8 && file.rfind("." + name + ".", 0) == 0) return it->path();
    }
    return {};
}

TEST_F(SetupProgram, AnInstallKilledWhileItCopiesLeavesNothingItsUninstallMisses) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const fs::path install = home / "Parlune Programs";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    const pid_t setup = start(distFolder() / parlune::names::kSetupProgram, {"-install"});
    ASSERT_TRUE(pressOn(kLicenseTitle, XK_Return));
    ASSERT_NO_FATAL_FAILURE(chooseFolder(install));
    ASSERT_TRUE(focused(kSetupCaption));
    typist->press(XK_Return);
    // Stopped while it copies the configuration program (the largest), then killed.
    bool caught = false;
    for (auto until = std::chrono::steady_clock::now() + 60s; !caught && std::chrono::steady_clock::now() < until;) {
        if (!copyUnderWay(install, parlune::names::kConfigurationProgram).empty()) {
            ::kill(setup, SIGSTOP);
            caught = !copyUnderWay(install, parlune::names::kConfigurationProgram).empty();
            if (!caught) ::kill(setup, SIGCONT);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(setup, SIGKILL);
    ASSERT_TRUE(caught) << "the copy was not seen under way";
    ::waitpid(setup, nullptr, 0);
    const fs::path leftover = copyUnderWay(install, parlune::names::kConfigurationProgram);
    ASSERT_FALSE(leftover.empty());

    // The uninstaller the install put in the folder first takes all of it away, the
    // hidden file too.
    pid_t uninstaller = 0;
    uninstallFrom(install, uninstaller);
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return));
    EXPECT_EQ(ended(uninstaller), 0);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(homeTree(), before);
    EXPECT_EQ(parlune::test::logLinesWith("Unable to remove folder").size(), 0u);
}

// Without any display Setup says why and ends with status 1, as the other programs do,
// rather than being aborted by Qt's X platform.
TEST(SetupWithoutDisplay, SaysWhyAndEnds) {
    const fs::path folder = parlune::test::freshFolder("setup-no-display");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-install"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(arguments.empty() ? "uninstall" : "install");
        const fs::path errors = folder / "stderr";
        const pid_t pid = parlune::test::startProgram(distFolder() / parlune::names::kSetupProgram, arguments,
                                                      parlune::test::environmentWithoutDisplay(), errors);
        ASSERT_GT(pid, 0);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(errors);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find("Setup needs a display: DISPLAY is not set"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace parlune::setup::test
