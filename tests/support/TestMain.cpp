// The main of every test program: the private root is made before any test runs and
// removed after the last, unless PARLUNE_KEEP_TEST_ROOT is set (for looking at a failure).
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto root = parlune::test::testRoot();
    const int result = RUN_ALL_TESTS();
    if (!std::getenv("PARLUNE_KEEP_TEST_ROOT")) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return result;
}
