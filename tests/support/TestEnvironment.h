// Helpers every test may use: the private root the test main made, the path of a
// fixture in testdata/, and the folder that holds the built programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace parlune::test {

// The fresh folder that PARLUNE_ROOT (and the XDG folders) point at for this process.
const std::filesystem::path& testRoot();

// testdata/<relative> in the source tree.
std::filesystem::path fixture(const std::string& relative);

// The folder of the built executables (bin/ of the build tree).
std::filesystem::path binaryDir();

// A fresh, empty folder below the test root.
std::filesystem::path freshFolder(const std::string& name);

// The lines of the log file of the current data root ($PARLUNE_ROOT/parlune.log) that
// contain text, oldest first: only those written since the current test started, so what
// an earlier test (or an earlier run of this one) logged is never counted.
std::vector<std::string> logLinesWith(const std::string& text);

// Called by the test main as each test starts: notes where the log of the current data
// root ends, which is where that test's part of it begins.
void markLogStart();

}  // namespace parlune::test
