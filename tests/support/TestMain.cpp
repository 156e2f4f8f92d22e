// The main of every test program: the private root is made before any test runs and
// removed after the last, unless PARLUNE_KEEP_TEST_ROOT is set (for looking at a failure).
// Environment variables and the current folder are put back after every test, so the
// tests pass in any order and run whole as well as one by one.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestIsolation.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto root = parlune::test::testRoot();
    ::testing::UnitTest::GetInstance()->listeners().Append(new parlune::test::TestIsolation);
    const int result = RUN_ALL_TESTS();
    if (!std::getenv("PARLUNE_KEEP_TEST_ROOT")) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return result;
}
