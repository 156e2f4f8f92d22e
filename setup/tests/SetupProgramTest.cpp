// The real parlune-setup from the build's distribution folder, under Xvfb, driven by key
// presses as a user would: the licence accepted, a folder typed, OK pressed; the programs
// land in the folder, the menu and login entries appear and the player starts. After the
// player is closed, "Uninstall Parlune" from the menu removes all of it: the home folder
// holds exactly what it held before, apart from the data root's own files. Skipped without
// PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "catalogue/WindowNames.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/registry/Registry.h"
#include "platform/root/DataRoot.h"
#include "platform/system/Folders.h"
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
    const fs::path install = home / "Parlune Programs";
    parlune::platform::windowsFolder();
    parlune::platform::systemFolder();
    const auto before = homeTree();

    // Install: accept the agreement, type the folder, OK, and OK to the completion message.
    const pid_t setup = start(distFolder() / parlune::names::kSetupProgram, {"-install"});
    ASSERT_TRUE(pressOn(kLicenseTitle, XK_Return));
    ASSERT_TRUE(pressOn(kSetupCaption, XK_b, {XK_Alt_L}));
    ASSERT_TRUE(focused(kBrowseTitle));
    typist->type(install.string());
    ASSERT_TRUE(pressOn(kBrowseTitle, XK_Return));
    // OK; the copy may take a while before the completion message comes up over the window.
    ASSERT_TRUE(pressOn(kSetupCaption, XK_Return, {}, 60s));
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

    // While the player runs, setup refuses to start.
    const pid_t refused = start(distFolder() / parlune::names::kSetupProgram, {"-install"});
    ASSERT_TRUE(pressOn("Setup Error", XK_Return));
    EXPECT_EQ(ended(refused), 0);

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

}  // namespace
}  // namespace parlune::setup::test
