// What the player's tests share: a clean registry and state per test, the player's
// window made in this process, recorded system calls, and a catalogue writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player/PlayerState.h"

namespace parlune::player::test {

struct Picture {
    std::string path;
    std::string desc;
    std::int32_t method = 0;
};

struct Group {
    std::string name;
    bool enabled = true;
    std::vector<Picture> pictures;
};

// Writes the catalogue sections the configuration program keeps.
void writeCatalogue(const std::vector<Group>& groups);
// An (empty) picture file of that name in the test's picture folder; its path.
std::string picturePath(const std::string& name);
// A group of n pictures picturePath("<prefix><k>.bmp") named "<prefix> <k>".
Group numberedGroup(const std::string& prefix, int n, bool enabled = true, std::int32_t method = 0);
void setProperty(const std::string& name, const std::string& value);
void setValue(const std::string& section, const std::string& name, const std::string& value);
std::string readValue(const std::string& section, const std::string& name);
// A value of HKEY_CURRENT_USER "Control Panel\Desktop"; "<none>" when absent.
std::string desktopValue(const std::string& name);

struct StartedProgram {
    std::string program;
    std::vector<std::string> args;
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs every message queued for this program.
    void drain();
    // Makes the player's window (on_create runs) with the catalogue already written.
    void createPlayerWindow();

    std::vector<StartedProgram> started;
    std::vector<std::pair<std::string, unsigned>> wallpaperCalls;
    std::vector<int> hotKeysRegistered;
    bool screenSaver = false;
    bool programsEnded = false;
    std::uint32_t programsExitCode = 0;  // of every program once programsEnded
    std::uint64_t nextToken = 100;
};

}  // namespace parlune::player::test
