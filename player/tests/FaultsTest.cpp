// The player when something goes wrong: a picture the desktop refuses, the converter's
// request as other programs read it, a converter that ends or cannot start, paths too
// long to keep, and failures inside its handlers, which must not end it unsaved.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"
#include "platform/tray/Tray.h"
#include "platform/windows/Windows.h"
#include "player/Cycling.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerShell.h"
#include "player/PlayerState.h"
#include "player/PlayerWallpaper.h"
#include "player/tests/PlayerTestSupport.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace parlune::player::test {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Serves this program's messages and timers until done() or the time is up.
bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    MSG message;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) DispatchMessage(&message);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

// Children of this process that have ended and not been reaped, by their command name;
// with anyState, also those that still run.
int zombieChildren(const std::string& command, bool anyState = false) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) continue;
        const std::string name = stat.substr(open + 1, close - open - 1);
        const char state = stat[close + 2];
        const long parent = std::strtol(stat.c_str() + close + 4, nullptr, 10);
        if (parent == getpid() && (anyState || state == 'Z') && name == command) ++found;
    }
    return found;
}

class PlayerFaults : public PlayerTest {};

// A damaged or empty BMP: the desktop keeps its picture, so "WallPaper", "WallPaperStyle"
// and "TileWallPaper" must keep naming it rather than the file it refused.
TEST_F(PlayerFaults, APictureTheDesktopRefusesLeavesTheDesktopValuesAsTheyWere) {
    const fs::path folder = parlune::test::freshFolder("refused");
    const struct {
        const char* name;
        std::string bytes;
    } pictures[] = {
        {"empty.bmp", ""},
        {"header-only.bmp", std::string("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14)},
        {"text.bmp", "not a picture at all"},
    };
    std::vector<Picture> catalogue;
    for (const auto& p : pictures) {
        writeFile(folder / p.name, p.bytes);
        catalogue.push_back({(folder / p.name).string(), p.name, 1});  // tiled
    }
    writeCatalogue({Group{"g", true, catalogue}});
    createPlayerWindow();
    playerSystem().setDeskWallpaper = makeDefaultPlayerSystem().setDeskWallpaper;

    const struct {
        std::optional<std::string> wallPaper, style, tile;
    } before[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {"/pictures/sea.bmp", "2", "0"},
    };
    for (const auto& old : before) {
        for (std::size_t k = 0; k < std::size(pictures); ++k) {
            SCOPED_TRACE(std::string(pictures[k].name) + (old.wallPaper ? " over a wallpaper" : " over none"));
            RegDeleteKey(HKEY_CURRENT_USER, kDesktopKey);
            if (old.wallPaper) write_desktop_value(kWallPaperValue, *old.wallPaper);
            if (old.style) write_desktop_value(kWallPaperStyleValue, *old.style);
            if (old.tile) write_desktop_value(kTileWallPaperValue, *old.tile);
            const auto lines = parlune::test::logLinesWith("Cannot show \"" + (folder / pictures[k].name).string()).size();

            PlayerGroup = 1;
            PlayerPicture = static_cast<int>(k) + 1;
            prepare_picture();
            drain();
            EXPECT_EQ(desktopValue(kWallPaperValue), old.wallPaper.value_or("<none>"));
            EXPECT_EQ(desktopValue(kWallPaperStyleValue), old.style.value_or("<none>"));
            EXPECT_EQ(desktopValue(kTileWallPaperValue), old.tile.value_or("<none>"));
            EXPECT_EQ(TrayIconId, kIconNormal);
            EXPECT_EQ(parlune::test::logLinesWith("warning: Cannot show \"" + (folder / pictures[k].name).string() +
                                                  "\" as the wallpaper")
                          .size(),
                      lines + 1);
        }
    }
}

// Another program reading the request slot (the converter, or the configuration program
// writing its own) sees one whole request or the next, never a mix of two.
TEST_F(PlayerFaults, TheConverterRequestIsWrittenAsOneCommit) {
    writeCatalogue({Group{"g", true, {{"/pictures/a.jpg", "a", 8}, {"/pictures/b.jpg", "b", 16}}}});
    createPlayerWindow();
    const fs::path folder = parlune::test::freshFolder("watch");
    const std::string watcher = (parlune::test::binaryDir() / "player_request_watch").string();
    std::vector<std::string> args{watcher, (folder / "started").string(), (folder / "stop").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, watcher.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    for (int i = 0; i < 500 && !fs::exists(folder / "started"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(folder / "started"));
    for (int i = 0; i < 300; ++i) {
        PlayerGroup = 1;
        PlayerPicture = 1 + i % 2;
        prepare_picture();
    }
    writeFile(folder / "stop", "");
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a request was seen half written; 2: none was seen";
    EXPECT_EQ(started.size(), 300u);
}

// The converter the player started is reaped as soon as it ends, not at the next change.
TEST_F(PlayerFaults, TheConverterIsReapedWhenItEnds) {
    const fs::path install = parlune::test::freshFolder("install");
    // A stand-in converter that notes it ran and ends at once.
    writeFile(install / "parlune-convert", "#!/bin/sh\ntouch \"$0.ran\"\n");
    fs::permissions(install / "parlune-convert", fs::perms::owner_all);
    const PlayerSystem real = makeDefaultPlayerSystem();
    playerSystem().startProgram = real.startProgram;
    playerSystem().programEnded = real.programEnded;
    playerSystem().forgetProgram = real.forgetProgram;
    writeCatalogue({Group{"g", true, {{"/pictures/a.jpg", "a", 0}}}});
    createPlayerWindow();
    InstallFolder = install.string();
    PlayerGroup = PlayerPicture = 1;
    prepare_picture();
    ASSERT_TRUE(serveUntil([&] { return fs::exists(install / "parlune-convert.ran"); }));
    EXPECT_TRUE(serveUntil([] { return zombieChildren("parlune-convert") == 0 && ConverterProcess == 0; },
                           std::chrono::seconds(2)));
    EXPECT_EQ(zombieChildren("parlune-convert"), 0);
}

// The configuration program started from the tray posts command 41 just before it ends;
// with the player suspended nothing else is started for long after, and the ended
// program must not stay a zombie under the player meanwhile.
TEST_F(PlayerFaults, TheConfigurationProgramIsReapedWhenItEnds) {
    const fs::path install = parlune::test::freshFolder("install");
    // A stand-in that says it ends, as the real one does, then ends when told to.
    const std::string command = (parlune::test::binaryDir() / "player_command").string();
    writeFile(install / "parlune", "#!/bin/sh\n\"" + command +
                                       "\" \"$2\" 41\nwhile [ ! -e \"$0.stop\" ]; do sleep 0.01; done\n");
    fs::permissions(install / "parlune", fs::perms::owner_all);
    const PlayerSystem real = makeDefaultPlayerSystem();
    playerSystem().startProgram = real.startProgram;
    playerSystem().programEnded = real.programEnded;
    playerSystem().forgetProgram = real.forgetProgram;
    writeCatalogue({Group{"g", true, {{"/pictures/a.bmp", "a", 0}}}});
    setProperty("ChangeTimer", "True");
    createPlayerWindow();
    InstallFolder = install.string();
    on_command(kCmdSuspend);
    ASSERT_TRUE(Suspended);
    start_configuration();
    ASSERT_TRUE(ConfigurationRunning);
    ASSERT_TRUE(serveUntil([] { return !ConfigurationRunning; })) << "command 41 never came";
    writeFile(install / "parlune.stop", "");
    // Gone from the process table, not only no longer running.
    EXPECT_TRUE(serveUntil([] { return zombieChildren("parlune", true) == 0; }));
    EXPECT_EQ(zombieChildren("parlune"), 0);
    EXPECT_EQ(ConfigurationProcess, 0u);
    EXPECT_EQ(started.size(), 0u);
}

// The awaited converter ends without answering: the log says how it ended and which
// picture it was converting. One that answered before it ended leaves no such line.
TEST_F(PlayerFaults, AConverterThatEndsWithoutAnsweringIsLogged) {
    writeCatalogue({Group{"g", true, {{"/pictures/ended.jpg", "ended", 0}, {"/pictures/answered.jpg", "answered", 0}}}});
    createPlayerWindow();
    PlayerGroup = PlayerPicture = 1;
    prepare_picture();
    ASSERT_NE(ConverterProcess, 0u);
    programsEnded = true;
    programsExitCode = 128 + 9;
    player_wnd_proc(PlayerWindow, WM_TIMER, kConverterWatchTimerId, 0);
    EXPECT_EQ(ConverterProcess, 0u);
    drain();
    EXPECT_EQ(parlune::test::logLinesWith("error: The converter ended by signal 9 (Killed) without answering: "
                                          "\"/pictures/ended.jpg\" was not converted")
                  .size(),
              1u);
    // Told once, however often it is looked at.
    player_wnd_proc(PlayerWindow, WM_TIMER, kConverterWatchTimerId, 0);
    drain();
    EXPECT_EQ(parlune::test::logLinesWith("\"/pictures/ended.jpg\" was not converted").size(), 1u);

    // Its answer, posted from its own process, is waiting unread when its end is seen.
    programsEnded = false;
    PlayerPicture = 2;
    prepare_picture();
    const std::string command = (parlune::test::binaryDir() / "player_command").string();
    std::vector<std::string> args{command, std::to_string(PlayerWindow), std::to_string(pcApplyPicture)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    programsEnded = true;
    programsExitCode = 0;
    player_wnd_proc(PlayerWindow, WM_TIMER, kConverterWatchTimerId, 0);
    drain();
    EXPECT_TRUE(parlune::test::logLinesWith("\"/pictures/answered.jpg\" was not converted").empty());
}

// A converter that has not answered after a long while is told once; it is not stopped.
TEST_F(PlayerFaults, AConverterThatTakesVeryLongIsLoggedOnce) {
    std::int64_t now = 1000;
    playerSystem().nowSeconds = [&now] { return now; };
    writeCatalogue({Group{"g", true, {{"/pictures/huge.jpg", "huge", 0}}}});
    createPlayerWindow();
    PlayerGroup = PlayerPicture = 1;
    prepare_picture();
    const std::string line = "warning: The converter has not answered after 20 s; it is still converting "
                             "\"/pictures/huge.jpg\"";
    for (const std::int64_t later : {1, 19, 20, 21, 300}) {
        now = 1000 + later;
        player_wnd_proc(PlayerWindow, WM_TIMER, kConverterWatchTimerId, 0);
        EXPECT_EQ(parlune::test::logLinesWith(line).size(), later < 20 ? 0u : 1u) << later;
    }
    EXPECT_NE(ConverterProcess, 0u);
}

// Real converters: one that ends with a status, one a signal ends, and one that posts its
// answer and ends at once, whose end may be seen before its answer is read.
TEST_F(PlayerFaults, RealConvertersThatEndWithoutAnsweringAreLogged) {
    const PlayerSystem real = makeDefaultPlayerSystem();
    playerSystem().startProgram = real.startProgram;
    playerSystem().programEnded = real.programEnded;
    playerSystem().programExitCode = real.programExitCode;
    playerSystem().forgetProgram = real.forgetProgram;
    const fs::path install = parlune::test::freshFolder("install-ending");
    writeCatalogue({Group{"g", true, {{"/pictures/real.jpg", "real", 0}}}});
    createPlayerWindow();
    InstallFolder = install.string();
    PlayerGroup = PlayerPicture = 1;
    const std::string answer = (parlune::test::binaryDir() / "player_command").string() + " " +
                               std::to_string(PlayerWindow) + " " + std::to_string(pcApplyPicture);
    const struct {
        std::string script;
        const char* ended;
    } cases[] = {
        {"exit 3", "ended with status 3"},
        {"kill -9 $$", "ended by signal 9 (Killed)"},
        {answer + "\nexit 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        writeFile(install / "parlune-convert", "#!/bin/sh\n" + c.script + "\n");
        fs::permissions(install / "parlune-convert", fs::perms::owner_all);
        for (int round = 0; round < (c.ended ? 1 : 10); ++round) {
            const auto before = parlune::test::logLinesWith("\"/pictures/real.jpg\" was not converted").size();
            prepare_picture();
            ASSERT_TRUE(serveUntil([] { return ConverterProcess == 0; }));
            drain();
            const auto lines = parlune::test::logLinesWith("\"/pictures/real.jpg\" was not converted");
            if (!c.ended) {
                EXPECT_EQ(lines.size(), before) << round;
                continue;
            }
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_NE(lines.back().find(std::string("error: The converter ") + c.ended + " without answering"),
                      std::string::npos)
                << lines.back();
        }
    }
}

// A request that cannot be written starts no converter: it would serve whatever request
// the slot still held. The log says which picture was not asked for.
TEST_F(PlayerFaults, ARequestThatCannotBeWrittenStartsNoConverter) {
    writeCatalogue({Group{"g", true, {{"/pictures/unasked.jpg", "unasked", 0}}}});
    createPlayerWindow();
    PlayerGroup = PlayerPicture = 1;
    const std::string root = std::getenv("PARLUNE_ROOT");
    // A data root whose registry cannot be opened: every write fails.
    const fs::path broken = parlune::test::freshFolder("unwritable-registry");
    fs::create_directories(broken / "registry.db");
    setenv("PARLUNE_ROOT", broken.c_str(), 1);
    change_now();
    const auto lines = parlune::test::logLinesWith("error: Cannot ask the converter for \"/pictures/unasked.jpg\": "
                                                   "the request cannot be written to the registry");
    setenv("PARLUNE_ROOT", root.c_str(), 1);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(ConverterProcess, 0u);
    EXPECT_EQ(TrayIconId, kIconNormal);
}

TEST_F(PlayerFaults, AConverterThatCannotStartIsLogged) {
    playerSystem().startProgram = makeDefaultPlayerSystem().startProgram;
    writeCatalogue({Group{"g", true, {{"/pictures/a.jpg", "a", 0}}}});
    createPlayerWindow();
    InstallFolder = (parlune::test::testRoot() / "not-installed").string();
    PlayerGroup = PlayerPicture = 1;
    change_now();
    EXPECT_EQ(TrayIconId, kIconNormal);
    const auto lines = parlune::test::logLinesWith("error: Cannot start \"" + InstallFolder + "/parlune-convert\"");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("there is no such file"), std::string::npos) << lines[0];
}

TEST_F(PlayerFaults, APathTooLongToKeepIsLoggedWhenLoaded) {
    const std::string kept = "/pictures/" + std::string(240, 'k') + ".bmp";     // 254 bytes
    const std::string cut = "/pictures/" + std::string(286, 'c') + ".bmp";      // 300 bytes
    ASSERT_EQ(kept.size(), 254u);
    writeCatalogue({Group{"Holidays", true, {{kept, "kept", 0}, {cut, "cut", 0}}}});
    createPlayerWindow();
    EXPECT_EQ(picture_record(1, 3)->Text.size(), 254u);
    const auto lines = parlune::test::logLinesWith("warning: Picture 2 of group \"Holidays\" has a path of 300 bytes");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(cut), std::string::npos);
    EXPECT_TRUE(parlune::test::logLinesWith("\"" + kept + "\"").empty());
}

// An exception inside a step is logged and the player goes on: it starts with its tray
// icon, keeps changing pictures, and always ends with its state saved and its handle
// cleared.
TEST_F(PlayerFaults, AFailingStepNeitherStopsNorEndsThePlayerUnsaved) {
    writeCatalogue({numberedGroup("a", 3)});
    setProperty("StartUpChange", "True");
    playerSystem().nowSeconds = []() -> std::int64_t { throw std::runtime_error("the clock is broken"); };
    createPlayerWindow();
    EXPECT_EQ(parlune::test::logLinesWith("Loading the settings failed: the clock is broken").size(), 1u);
    EXPECT_EQ(parlune::platform::trayIcons().size(), 1u);

    playerSystem().nowSeconds = [] { return std::int64_t{12345}; };
    load_settings();
    playerSystem().setDeskWallpaper = [](const std::string&, unsigned) -> bool {
        throw std::runtime_error("the desktop is broken");
    };
    PostMessage(PlayerWindow, WM_KEYDOWN, pcChangeNow, 0);
    EXPECT_NO_THROW(drain());
    EXPECT_EQ(parlune::test::logLinesWith("The player's command failed: the desktop is broken").size(), 1u);
    playerSystem().setDeskWallpaper = [this](const std::string& file, unsigned flags) {
        wallpaperCalls.emplace_back(file, flags);
        return true;
    };
    PostMessage(PlayerWindow, WM_KEYDOWN, pcChangeNow, 0);
    drain();
    ASSERT_FALSE(wallpaperCalls.empty());

    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key), ERROR_SUCCESS);
    const DWORD handle = PlayerWindow;
    RegSetValueEx(key, kParluneHandle, REG_DWORD, reinterpret_cast<const std::uint8_t*>(&handle), 4);
    playerSystem().unregisterHotKey = [](HWND, int) -> bool { throw std::runtime_error("the keys are stuck"); };
    const std::int32_t shown = PlayerPicture;
    EXPECT_NO_THROW(DestroyWindow(PlayerWindow));
    EXPECT_EQ(parlune::test::logLinesWith("Releasing the hot keys failed: the keys are stuck").size(), 1u);
    EXPECT_TRUE(player_shut_down());
    EXPECT_EQ(readValue("WallPaper", "AppliedPicture"), std::to_string(shown));
    EXPECT_TRUE(parlune::platform::trayIcons().empty());
    DWORD value = 99, size = 4;
    ASSERT_EQ(RegQueryValueEx(key, kParluneHandle, nullptr, reinterpret_cast<std::uint8_t*>(&value), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(value, 0u);
    MSG message;
    bool quit = false;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) quit = quit || message.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace parlune::player::test
