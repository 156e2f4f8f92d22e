// The install folder as the player reads it: below HKEY_LOCAL_MACHINE, without a trailing
// separator, and recorded by parlune-install-here for the folder it runs from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"
#include "setup/InstalledDir.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Reads the InstalledDir value the way the player does, and returns "?" when the key will not
// open, the value is not a string, or it is empty.
std::string readInstalledDir() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrum\\Parlune", 0, KEY_READ, &key) != ERROR_SUCCESS) return "?";
    std::uint8_t buffer[500] = {};
    // The size goes in as the buffer's capacity and comes back as the number of bytes written.
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(key, "InstalledDir", &type, buffer, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || size == 0) return "?";
    // The size counts the terminating NUL, so size - 1 drops it: "/opt/parlune" comes back as 13
    // bytes and gives 12 characters.
    return std::string(reinterpret_cast<const char*>(buffer), size - 1);
}

TEST(InstalledDir, IsKeptWithoutATrailingSeparator) {
    ASSERT_TRUE(SaveInstalledDir("/opt/parlune/"));
    EXPECT_EQ(readInstalledDir(), "/opt/parlune");
    ASSERT_TRUE(SaveInstalledDir("/home/u/Pictures Tools"));
    EXPECT_EQ(readInstalledDir(), "/home/u/Pictures Tools");
}

TEST(InstalledDir, InstallHereRecordsTheFolderItRunsFrom) {
    const auto program = parlune::test::binaryDir() / "parlune-install-here";
    // The single quotes keep a binary folder holding spaces as one word for the shell, and exit
    // status 0 is required.
    ASSERT_EQ(std::system(("'" + program.string() + "'").c_str()), 0);
    // The value is compared with the normalised form of the folder the program ran from.
    EXPECT_EQ(readInstalledDir(), parlune::test::binaryDir().lexically_normal().string());
}

}  // namespace
