// The real parlune under the test display: a second start leaves one running; started
// as "Config <window>" it posts command 41 to that window when it closes; it opens on the
// picture the player applied; and a user's first minutes, through XTest: a click on a
// picture draws its preview, a placement button changes the stored display method,
// "&Apply" puts the picture on the root window and "&Close" saves. Skipped without
// PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>

#include "catalogue/DisplayMethod.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/WindowNames.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/registry/Registry.h"
#include "platform/windows/Windows.h"
#include "configui/main/tests/StoredSetting.h"
#include "platform/system/ProgramNames.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/GuiProgram.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitingWindow.h"
#include "toolkit/registry/TRegistry.h"

// After the program's headers: Xlib defines macros named like some of their words.
#include "configui/main/tests/ProgramWindows.h"
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using parlune::names::kConfigurationClass;
using parlune::names::kConfigurationTitle;
using parlune::test::binaryDir;
using parlune::test::capture;
using parlune::test::iconPositions;
using parlune::test::waitUntil;

// A 64 x 48 BMP of one colour (0x00RRGGBB).
std::string writeBmp(const fs::path& path, std::uint32_t rgb) { return parlune::test::writeSolidBmp(path, 64, 48, rgb); }

const std::string kRoot = parlune::names::kSettingsRoot;

std::string readValue(const std::string& section, const std::string& name) {
    return parlune::test::storedSetting(section, name);
}

// The desktop's "WallPaper" value.
std::string wallPaper() {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly("\\Control Panel\\Desktop")) return "";
    return registry.ReadString("WallPaper");
}

void writeValue(const std::string& key, const std::string& name, const std::string& value, HKEY hive = HKEY_CURRENT_USER) {
    TRegistry registry;
    registry.SetRootKey(hive);
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteString(name, value);
}

struct Picture {
    std::string path;
    std::string desc;
    int method;
};

void writeCatalogue(const std::vector<Picture>& pictures) {
    const std::string group = "\\" + kRoot + "\\Group1";
    writeValue(group, "Name", "Colours");
    writeValue(group, "GroupEnabled", "1");
    writeValue(group, "NumberOfPictures", std::to_string(pictures.size()));
    for (std::size_t k = 1; k <= pictures.size(); ++k) {
        writeValue(group, "PictureName" + std::to_string(k), pictures[k - 1].path);
        writeValue(group, "PictureDesc" + std::to_string(k), pictures[k - 1].desc);
        writeValue(group, "DisplayMethod" + std::to_string(k), std::to_string(pictures[k - 1].method));
    }
    writeValue("\\" + kRoot + "\\Group Details", "NumberOfGroups", "1");
    writeValue("\\" + kRoot + "\\Properties", "ShowTipForm", "False");
}

class ParluneProgram : public ::testing::Test {
protected:
    void SetUp() override {
        display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        TRegistry registry;
        registry.DeleteKey("\\" + kRoot);
        registry.DeleteKey("\\Control Panel\\Desktop");
        registry.DeleteKey("\\Control Panel\\Colors");
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        machine.DeleteKey("\\" + std::string(parlune::names::kInstallKey));
        folder = parlune::test::freshFolder("program-pictures");
        red = writeBmp(folder / "red.bmp", 0xDC1414);
        blue = writeBmp(folder / "blue.bmp", 0x1428DC);
        green = writeBmp(folder / "green.bmp", 0x14C828);
        writeCatalogue({{red, "Red", dmStretch}, {blue, "Blue", dmStretch}, {green, "Green", dmStretch}});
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

    // platform "xcb" shows the window on the test display, "offscreen" keeps it off.
    pid_t start(const std::string& program, const std::vector<std::string>& arguments, const std::string& platform) {
        const pid_t pid = parlune::test::startProgram(
            binaryDir() / program, arguments,
            parlune::test::childEnvironment({"DISPLAY=" + display, "QT_QPA_PLATFORM=" + platform,
                                             // Qt's X platform loads libraries that keep memory to the end.
                                             "ASAN_OPTIONS=detect_leaks=0"}));
        if (pid > 0) started.push_back(pid);
        return pid;
    }
    pid_t startParlune(std::vector<std::string> arguments = {}, const std::string& platform = "offscreen") {
        return start("parlune", std::move(arguments), platform);
    }
    // The exit status once the program has ended by itself (-1 when it does not end).
    int ended(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const int status = parlune::test::exitStatus(pid, limit);
        if (status != -1) started.erase(std::remove(started.begin(), started.end(), pid), started.end());
        return status;
    }
    static HWND configurationWindow() { return FindWindow(kConfigurationClass, kConfigurationTitle); }

    // --- the display, as the user sees and touches it -------------------------------------

    Window topLevel(const std::string& name) { return user->shownWindow(name); }
    QImage capture(Window window) { return parlune::test::capture(x, window); }
    static int countColour(const QImage& shot, QRgb colour) {
        int count = 0;
        for (int yy = 0; yy < shot.height(); ++yy)
            for (int xx = 0; xx < shot.width(); ++xx) count += (shot.pixel(xx, yy) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return count;
    }
    // A click at that point, done again (a few seconds apart, never a double click) while
    // what it brings about does not show.
    void click(Window window, QPoint at, const std::function<bool()>& shows) {
        if (!parlune::test::redoUntil(3, 5s, [&] { user->click(window, at.x(), at.y()); }, shows))
            ADD_FAILURE() << "a click in the main window did not work; " << user->describeScreen();
    }
    // Alt and the key in the window once its program has taken the keyboard.
    void pressWithAlt(Window window, KeySym key) {
        if (!user->activate(window)) ADD_FAILURE() << "activating the main window did not work; " << user->describeScreen();
        user->press(key, {XK_Alt_L});
    }

    std::string display;
    std::unique_ptr<parlune::test::Typist> user;
    Display* x = nullptr;
    fs::path folder;
    std::string red, blue, green;
    std::vector<pid_t> started;
};

TEST_F(ParluneProgram, ASecondStartLeavesOneRunning) {
    startParlune();
    ASSERT_TRUE(waitUntil([] { return configurationWindow() != 0; }));
    const HWND first = configurationWindow();
    const pid_t second = startParlune();
    EXPECT_EQ(ended(second), 0);
    EXPECT_EQ(configurationWindow(), first);
    EXPECT_EQ(FindWindowEx(0, first, kConfigurationClass, nullptr), 0u);
}

TEST_F(ParluneProgram, StartedByThePlayerItPostsCommand41WhenItClosesAndSaves) {
    parlune::test::WaitingWindow waiting;
    ASSERT_NE(waiting.handle(), 0u);
    const pid_t parlune = startParlune({"Config", std::to_string(waiting.handle())});
    ASSERT_TRUE(waitUntil([] { return configurationWindow() != 0; }));
    EXPECT_TRUE(waiting.commands().empty());
    ASSERT_TRUE(PostMessage(configurationWindow(), WM_CLOSE, 0, 0));   // as its close box
    EXPECT_EQ(ended(parlune), 0);
    EXPECT_TRUE(waitUntil([&] { return !waiting.commands().empty(); }));
    EXPECT_EQ(waiting.commands(), std::vector<WPARAM> {parlune::names::pcConfigurationEnded});
    EXPECT_EQ(readValue("Properties", "CycleMethod"), "2");   // the whole tree was written
    EXPECT_EQ(configurationWindow(), 0u);
}

TEST_F(ParluneProgram, OpensOnThePictureThePlayerApplied) {
    // The player applies a picture when it starts and records it when it ends.
    writeValue("\\" + kRoot + "\\Properties", "StartUpChange", "True");
    writeValue("\\" + kRoot + "\\Properties", "CycleMethod", "0");
    writeValue("\\" + std::string(parlune::names::kInstallKey), parlune::names::kInstalledDir, binaryDir().string(),
               HKEY_LOCAL_MACHINE);
    const pid_t player = start("parlune-player", {}, "offscreen");
    TRegistry desktop;
    ASSERT_TRUE(waitUntil([&] {
        return desktop.OpenKeyReadOnly("\\Control Panel\\Desktop") && !desktop.ReadString("WallPaper").empty();
    }));
    kill(player, SIGTERM);
    EXPECT_EQ(ended(player), 0);
    const std::string applied = readValue("WallPaper", "AppliedPicture");
    ASSERT_EQ(readValue("WallPaper", "AppliedGroup"), "1");
    const std::vector<std::pair<std::string, QRgb>> colours {{"1", 0xDC1414}, {"2", 0x1428DC}, {"3", 0x14C828}};
    const auto expected = std::find_if(colours.begin(), colours.end(), [&](const auto& c) { return c.first == applied; });
    ASSERT_NE(expected, colours.end()) << applied;

    startParlune({}, "xcb");
    Window window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = topLevel(kConfigurationTitle)) != 0; }));
    // The preview shows the applied picture, stretched over the whole preview.
    EXPECT_TRUE(waitUntil([&] { return countColour(capture(window), expected->second) >= 100 * 80; }));
}

TEST_F(ParluneProgram, AUsersFirstClicksPreviewPlaceApplyAndClose) {
    const pid_t parlune = startParlune({}, "xcb");
    Window window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = topLevel(kConfigurationTitle)) != 0; }));
    // The pictures list in caption order: Blue, Green, Red; none selected yet.
    std::vector<QPoint> rows;
    ASSERT_TRUE(waitUntil([&] { return (rows = iconPositions(capture(window), 16)).size() == 3; }));
    auto redPreviewed = [&] { return countColour(capture(window), 0xDC1414) >= 100 * 80; };
    click(window, rows[2] + QPoint(40, 8), redPreviewed);   // on the caption "Red"
    EXPECT_TRUE(waitUntil(redPreviewed));

    // "Tile picture(s)": the stored display method of "Red" (picture 1) follows.
    std::vector<QPoint> tile;
    ASSERT_TRUE(waitUntil([&] { return (tile = iconPositions(capture(window), 8)).size() == 1; }));
    auto tiled = [] { return readValue("Group1", "DisplayMethod1") == "1"; };
    click(window, tile[0] + QPoint(8, 8), tiled);
    EXPECT_TRUE(waitUntil(tiled));
    EXPECT_EQ(readValue("Group1", "DisplayMethod2"), "2");

    // "&Apply": the root window shows the red picture, tiled over all of it.
    auto pixels = parlune::test::RootPixels::open(display);
    ASSERT_TRUE(pixels);
    // Pressed again only while nothing came of it.
    parlune::test::redoUntil(3, 5s, [&] { pressWithAlt(window, XK_a); }, [] { return !wallPaper().empty(); });
    EXPECT_EQ(wallPaper(), red);
    // (Read at two corners: the window stands in the middle.)
    EXPECT_TRUE(waitUntil([&] {
        const auto shown = pixels->rootPixels();
        return shown && (shown->at(3, 3) & 0xFFFFFF) == 0xDC1414 &&
               (shown->at(shown->width - 4, shown->height - 4) & 0xFFFFFF) == 0xDC1414;
    }));

    // "&Close": the program ends and the settings, the applied picture among them, are saved.
    if (!user->closeWith(kConfigurationTitle, [&] { user->press(XK_c, {XK_Alt_L}); }))
        ADD_FAILURE() << "closing the main window did not work; " << user->describeScreen();
    EXPECT_EQ(ended(parlune), 0);
    EXPECT_EQ(readValue("WallPaper", "AppliedGroup"), "1");
    EXPECT_EQ(readValue("WallPaper", "AppliedPicture"), "1");
    EXPECT_EQ(readValue("Properties", "Preview"), "True");
}

}  // namespace

namespace {

// Without any display the program says so and ends by itself (no crash), and a waiting
// player still hears that it has ended.
TEST(ParluneWithoutDisplay, EndsWithAMessageAndStillHandsBack) {
    parlune::test::WaitingWindow waiting;
    ASSERT_NE(waiting.handle(), 0u);
    const pid_t pid = parlune::test::startProgram(binaryDir() / "parlune", {"Config", std::to_string(waiting.handle())},
                                                  parlune::test::environmentWithoutDisplay());
    ASSERT_GT(pid, 0);
    const int status = parlune::test::exitStatus(pid);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(waitUntil([&] { return !waiting.commands().empty(); }));
    EXPECT_EQ(waiting.commands(), std::vector<WPARAM> {parlune::names::pcConfigurationEnded});
}

// F1 in the window, pressed on the test display, opens the help beside the program at the
// main window's topic, in the desktop's browser (the stand-in the test registers as a
// user's desktop would have it). Help > "Parlune Help" still opens the whole page.
TEST_F(ParluneProgram, F1OpensTheHelpAtTheMainWindowsTopic) {
    parlune::test::DesktopOpenerRecorder browser;
    startParlune({}, "xcb");
    Window window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = topLevel(kConfigurationTitle)) != 0; }));
    const fs::path help = fs::canonical(binaryDir()) / parlune::names::kHelpFile;
    if (!parlune::test::redoUntil(
            3, 5s,
            [&] {
                if (!user->activate(window)) ADD_FAILURE() << "activating the main window did not work";
                user->press(XK_F1);
            },
            [&] { return browser.ran(); }))
        ADD_FAILURE() << "F1 opened nothing; " << user->describeScreen();
    EXPECT_EQ(browser.waitForRun(),
              std::vector<std::string>{parlune::test::DesktopOpenerRecorder::uri(help) + "#context-1008"});

    const std::size_t before = browser.runs().size();
    user->menu(window, XK_h, {XK_p});
    ASSERT_TRUE(waitUntil([&] { return browser.runs().size() > before; })) << user->describeScreen();
    EXPECT_EQ(browser.runs().back(), std::vector<std::string>{help.string()});
}

}  // namespace
