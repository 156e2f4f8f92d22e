// A distribution folder, an install folder with a space in its name, and the menu and
// start-up folders of the test's private home, all fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace parlune::setup::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The log's lines.
    std::vector<std::string> logLines() const;

    std::filesystem::path dist;
    std::filesystem::path install;
    std::filesystem::path applications;  // the menu's folder of entries
    std::filesystem::path menu;          // "Parlune Wallpaper Manager" in it
    std::filesystem::path autostart;
    std::filesystem::path windows;
    std::filesystem::path system;
};

}  // namespace parlune::setup::test
