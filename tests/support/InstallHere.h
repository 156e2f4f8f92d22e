// parlune-install-here run as scripts/run.sh runs it, for the program tests that follow the
// README's road: it records the build folder as the install folder and puts the screen
// saver in the data root's system folder. The saver goes again when the object ends, so
// later tests of the same program do not start a real one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace parlune::test {

class InstalledHere {
public:
    InstalledHere();
    ~InstalledHere();
    InstalledHere(const InstalledHere&) = delete;
    InstalledHere& operator=(const InstalledHere&) = delete;

    // Whether it ended with status 0 and the screen saver is in place.
    ::testing::AssertionResult done() const;
    // Where the screen saver was put.
    const std::filesystem::path& saver() const { return m_saver; }

private:
    std::filesystem::path m_saver;
    int m_status = -1;
};

}  // namespace parlune::test
