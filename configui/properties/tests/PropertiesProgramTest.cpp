// The real dialog on the test display beside the real player and converter: a hot key
// captured in the dialog's box through XTest, a new interval, cycle method and sharpen
// kernel, then "&Preview". The player reloads, grabs the new hot key (pressed through
// XTest, the wallpaper changes), cycles in order at the new interval, and the converter
// sharpens with the new kernel. Skipped without PARLUNE_TEST_DISPLAY.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/WindowNames.h"
#include "configui/properties/ProgramArguments.h"
#include "configui/properties/PropertiesForm.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/registry/Registry.h"
#include "platform/screensaver/ScreenSaver.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/GuiProgram.h"
#include "tests/support/InstallHere.h"
#include "tests/support/TestEnvironment.h"

// Last: Xlib defines macros named like words the headers above use.
#include <X11/keysym.h>
// The dialog's buttons are named like Xlib's mouse-button macros.
#undef Button1
#undef Button2
#undef Button3
#undef Button4
#undef Button5

// What Qt's X platform and the libraries below it keep to the end of the program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libxkbcommon.so\nleak:libQt6XcbQpa.so\n";
}

namespace {

namespace fs = std::filesystem;

using parlune::test::binaryDir;

void writeSolidBmp(const fs::path& file, std::uint32_t rgb) { parlune::test::writeSolidBmp(file, 4, 4, rgb); }

// Waits, running the dialog's events, until the condition holds.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// The test program's QApplication on the test display. Never destroyed: the input devices
// Qt makes for the first key and mouse events cannot outlive a destroyed application.
QApplication& xcbApplication() {
    static int argc = 1;
    static char name[] = "properties_program_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

class OnTheTestDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        setenv("DISPLAY", display.c_str(), 1);
        xcbApplication();
        pixels = parlune::test::RootPixels::open(display);
        ASSERT_TRUE(pixels);
        user = parlune::test::Typist::open(display);
        ASSERT_NE(user, nullptr);

        RegDeleteKey(HKEY_CURRENT_USER, parlune::names::kSettingsRoot);
        RegDeleteKey(HKEY_CURRENT_USER, "Control Panel\\Desktop");
        SettingsRegistry = std::make_unique<TRegistry>();
        SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
        Settings = TSettings();
        CatalogueState = TCatalogueState();
        LoadSettings();
    }
    void TearDown() override {
        if (user && HasFailure()) std::cout << "What the screen showed:\n" << user->describeScreen() << std::endl;
        form.reset();
        if (player > 0) {
            kill(player, SIGTERM);
            int status = 0;
            waitpid(player, &status, 0);
        }
        SettingsRegistry.reset();
        SetProgramArguments({});
    }

    // One enabled group of stretched pictures, written as the configuration program does.
    void writeCatalogue(const std::vector<std::pair<fs::path, std::int32_t>>& pictures) {
        PutCatalogueField(cfName, 1, 1, Variant(std::string("colours")));
        PutCatalogueField(cfInfo, 1, 1, Variant(static_cast<std::int32_t>(pictures.size())));
        PutCatalogueField(cfFlags, 1, 1, Variant(std::int32_t{1}));
        for (std::size_t m = 0; m < pictures.size(); ++m) {
            const auto record = static_cast<std::int32_t>(m + 2);
            PutCatalogueField(cfName, record, 1, Variant(pictures[m].first.string()));
            PutCatalogueField(cfInfo, record, 1, Variant(pictures[m].first.stem().string()));
            PutCatalogueField(cfFlags, record, 1, Variant(pictures[m].second));
        }
        CatalogueState.NumberOfGroups = 1;
    }

    void startPlayer() {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, parlune::names::kInstallKey, &key), ERROR_SUCCESS);
        const std::string install = binaryDir().string();
        RegSetValueEx(key, parlune::names::kInstalledDir, REG_SZ, reinterpret_cast<const std::uint8_t*>(install.c_str()),
                      static_cast<DWORD>(install.size() + 1));
        RegCloseKey(key);
        // A player "minute" of one second.
        player = parlune::test::startProgram(
            binaryDir() / parlune::names::kPlayerProgram, {},
            parlune::test::childEnvironment(
                {"PARLUNE_PLAYER_MINUTE_MS=1000", "DISPLAY=" + display, "QT_QPA_PLATFORM=offscreen"}));
        ASSERT_GT(player, 0);
        ASSERT_TRUE(waitUntil([] { return FindWindow(parlune::names::kPlayerClass, nullptr) != 0; },
                              std::chrono::seconds(20)));
    }

    // The wallpaper's colour in its middle, read from the picture the root window shows
    // (the dialog lies over the root window itself).
    std::uint32_t rootColour() {
        const auto shown = pixels->pixmapPixels(pixels->propertyPixmap("_XROOTPMAP_ID"));
        return shown ? shown->at(shown->width / 2, shown->height / 2) & 0xFFFFFF : 0xDEADBEEF;
    }

    // Ctrl+Shift+5 as the user types it: Ctrl, Shift, 5 down, then up in reverse.
    void pressCtrlShift5() { user->press(XK_5, {XK_Control_L, XK_Shift_L}); }
    // A click on a widget through the X server.
    void click(QWidget* widget) {
        const QPoint at = widget->mapTo(widget->window(), QPoint(widget->width() / 2, widget->height() / 2));
        user->click(widget->window()->winId(), at.x(), at.y());
    }

    std::string display;
    std::unique_ptr<parlune::test::RootPixels> pixels;
    std::unique_ptr<parlune::test::Typist> user;
    pid_t player = 0;
    std::unique_ptr<TPropertiesForm> form;
};

TEST_F(OnTheTestDisplay, TheDialogsHotKeyIntervalCycleMethodAndKernelReachThePlayerAndTheConverter) {
    const fs::path folder = parlune::test::freshFolder("pictures");
    writeSolidBmp(folder / "red.bmp", 0xFF0000);
    writeSolidBmp(folder / "green.bmp", 0x00FF00);
    writeSolidBmp(folder / "blue.bmp", 0x0000FF);
    writeSolidBmp(folder / "grey.bmp", 0xC8C8C8);
    // Stretched; the grey one also sharpened, so it goes through the converter.
    writeCatalogue({{folder / "red.bmp", 2}, {folder / "green.bmp", 2}, {folder / "blue.bmp", 2},
                    {folder / "grey.bmp", 2 + 8}});
    // Before: random order, a change every 59 minutes, no change at start.
    Settings.CycleMethod = 1;
    Settings.ChangeInterval = 59;
    Settings.StartUpChange = false;
    SaveSettings();
    startPlayer();
    const HWND playerWindow = FindWindow(parlune::names::kPlayerClass, nullptr);
    SetProgramArguments({"Config", std::to_string(playerWindow)});

    form = std::make_unique<TPropertiesForm>();
    form->show();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    ASSERT_TRUE(waitUntil([&] { return form->ForwardHotkeyText->isVisible(); }, std::chrono::seconds(10)));
    // The forward hot key, pressed into its box on the X server: clicked until the box has
    // the keyboard, pressed again only while the box shows nothing of it.
    auto captured = [&] { return form->ForwardHotkeyText->Text() == "Ctrl Shift 5 "; };
    for (int attempt = 0; attempt < 3 && !captured(); ++attempt) {
        ASSERT_TRUE(waitUntil(
            [&] {
                click(form->ForwardHotkeyText);
                return waitUntil([&] { return form->ForwardHotkeyText->hasFocus(); }, std::chrono::milliseconds(300));
            },
            std::chrono::seconds(10)));
        pressCtrlShift5();
        waitUntil(captured, std::chrono::seconds(5));
    }
    ASSERT_TRUE(waitUntil(captured, std::chrono::seconds(10))) << form->ForwardHotkeyText->Text();
    EXPECT_EQ(Settings.CycleModifier, 6);
    EXPECT_EQ(Settings.CycleKeyCode, '5');

    // The cycle method, the interval (2 minutes), plain stretching and the sharpen kernel:
    // the centre alone, halved.
    form->CycleRadio1->click();
    form->MinutesEdit->SetText("2");
    form->HoursEdit->SetText("0");
    form->GeneralImageListView->SetOn(2, false);
    for (std::size_t n = 0; n < 9; ++n) form->SharpenFilterEdit[n]->SetText(n == 4 ? "1" : "0");
    form->SharpenFilterEdit[9]->SetText("2");
    form->Button5->click();   // "&Preview": save, then the player reloads its settings
    EXPECT_EQ(ReadRegString(std::string("\\") + parlune::names::kSettingsRoot + "\\Properties", "CycleKeyCode"), "53");

    // The player grabs the new hot key once it has reloaded: pressed until its grab takes
    // the key (until then no press reaches it), again only if nothing came of a press it took.
    bool changed = false;
    for (int attempt = 0; attempt < 2 && !changed; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return user->pressGrabbedKey(XK_5, {XK_Control_L, XK_Shift_L}); },
                              std::chrono::seconds(20)))
            << "the player never grabbed its new hot key";
        changed = waitUntil([&] { return rootColour() == 0xFF0000; }, std::chrono::seconds(10));
    }
    ASSERT_TRUE(changed) << std::hex << rootColour();
    // In order, every two "minutes" (59 before), the grey one converted with the new kernel.
    for (std::uint32_t next : {0x00FF00u, 0x0000FFu, 0x646464u, 0xFF0000u})
        EXPECT_TRUE(waitUntil([&] { return rootColour() == next; }, std::chrono::seconds(30)))
            << std::hex << next << " " << rootColour();
}

// The real program in screen-saver settings mode: the dialog alone (no main window), and
// the whole tree written when it is cancelled.
TEST_F(OnTheTestDisplay, TheProgramsScreenSaverSettingsModeSavesWhenCancelled) {
    // A tree holding one value: the rest are written from the defaults.
    RegDeleteKey(HKEY_CURRENT_USER, parlune::names::kSettingsRoot);
    SettingsRegistry = std::make_unique<TRegistry>();   // its key went with the tree
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    SaveSetting("CycleKeyCode", "Properties", "65");

    // Qt's X platform keeps memory to the end, which is not the program's.
    const pid_t configuration = parlune::test::startProgram(
        binaryDir() / parlune::names::kConfigurationProgram, {"/screensaver"},
        parlune::test::childEnvironment({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0"}));
    ASSERT_GT(configuration, 0);

    // The dialog alone; Escape closes it as "&Cancel" does, and the program ends by itself.
    const bool shown = user->waitForWindow("Parlune properties") != 0;
    EXPECT_TRUE(shown) << user->describeScreen();
    EXPECT_EQ(FindWindow(parlune::names::kConfigurationClass, nullptr), 0u);
    if (shown) user->closeWith("Parlune properties", [&] { user->press(XK_Escape); });
    int status = -1;
    const bool ended =
        waitUntil([&] { return waitpid(configuration, &status, WNOHANG) == configuration; }, std::chrono::seconds(20));
    if (!ended) {
        kill(configuration, SIGKILL);
        waitpid(configuration, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(GetSetting("CycleKeyCode", "Properties"), "65");
    EXPECT_EQ(GetSetting("AnimationSpeed", "ScreenSaver"), "2");
    EXPECT_EQ(GetSetting("ChangeInterval", "Properties"), "3");
}

// The children of a process that have ended but that it has not reaped (zombies).
std::vector<pid_t> zombieChildrenOf(pid_t parent) {
    std::vector<pid_t> zombies;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        pid_t itsParent = 0;
        rest >> state >> itsParent;
        if (state == 'Z' && itsParent == parent) zombies.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return zombies;
}

// The README's road: parlune-install-here puts the screen saver in the system folder, and
// "&Preview" on the real program's "Screen Saver" page starts it. Once a key has ended
// it, no zombie of it stays with the program while the dialog stays open.
TEST_F(OnTheTestDisplay, AfterInstallHerePreviewStartsTheSaverAndLeavesNoZombie) {
    const parlune::test::InstalledHere installed;
    ASSERT_TRUE(installed.done());

    // Qt's X platform keeps memory to the end, which is not the program's; in a process
    // group of its own, which takes the saver with it.
    const pid_t configuration = parlune::test::startGuiProgram(
        binaryDir() / parlune::names::kConfigurationProgram, {"/screensaver"}, display, {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(configuration, 0);
    struct Stop {
        pid_t pid;
        ~Stop() { parlune::test::stopGuiProgram(pid); }
    } stop{configuration};
    const unsigned long dialog = user->waitForWindow("Parlune properties");
    ASSERT_NE(dialog, 0u) << user->describeScreen();

    auto saverShown = [] { return FindWindow(parlune::platform::kScreenSaverClass, nullptr) != 0; };
    const bool started = parlune::test::redoUntil(
        3, std::chrono::seconds(10),
        [&] {
            if (!saverShown() && user->activate(dialog)) user->press(XK_p, {XK_Alt_L});
        },
        saverShown);
    ASSERT_TRUE(started) << user->describeScreen();
    // A key ends it, as it ends for a user.
    EXPECT_TRUE(waitUntil(
        [&] {
            user->press(XK_space);
            return waitUntil([] { return FindWindow(parlune::platform::kScreenSaverClass, nullptr) == 0; },
                             std::chrono::seconds(2));
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(user->windowShown("Parlune properties"));
    EXPECT_TRUE(zombieChildrenOf(configuration).empty());

    if (user->windowShown("Parlune properties")) user->closeWith("Parlune properties", [&] { user->press(XK_Escape); });
    EXPECT_NE(parlune::test::exitStatus(configuration), -1);
}

}  // namespace
