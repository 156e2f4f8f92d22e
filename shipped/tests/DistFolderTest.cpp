// The distribution folder the build assembles: exactly what the installer copies, the
// programs executable, the documents as they are in the source tree and the licence
// under the name the setup window reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/ProgramNames.h"
#include "setup/SetupNames.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;

fs::path distFolder() { return parlune::test::binaryDir().parent_path() / "dist"; }
// The source tree: the folder above testdata/.
fs::path sourceFile(const std::string& relative) { return parlune::test::fixture("").parent_path().parent_path() / relative; }

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DistFolder, HoldsExactlyWhatSetupCopies) {
    EXPECT_EQ(treeOf(distFolder()), distNames());
    for (const char* program : {parlune::names::kConfigurationProgram, parlune::names::kConverterProgram,
                                parlune::names::kPlayerProgram,
                                parlune::names::kSetupProgram, parlune::names::kScreenSaverFile}) {
        const auto perms = fs::status(distFolder() / program).permissions();
        EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none) << program;
    }
}

TEST(DistFolder, DocumentsAreTheSourceTreesOwn) {
    EXPECT_EQ(contents(distFolder() / kLicenseFile), contents(sourceFile("LICENSE")));
    EXPECT_NE(contents(distFolder() / kLicenseFile).find("MIT License"), std::string::npos);
    for (const char* document : {kWhatsNewFile, kMakerPage, kProductPage})
        EXPECT_EQ(contents(distFolder() / document), contents(sourceFile(std::string("shipped/") + document))) << document;
    // The pages are read from the user's own disk: they load nothing from elsewhere.
    for (const char* page : {kMakerPage, kProductPage}) {
        const std::string text = contents(distFolder() / page);
        for (const char* remote : {"http:", "https:", "src=", "<link", "<script", "@import"})
            EXPECT_EQ(text.find(remote), std::string::npos) << page << " " << remote;
    }
}

}  // namespace
}  // namespace parlune::setup::test
