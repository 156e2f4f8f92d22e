// What a test may change in its own process without undoing it: environment variables and
// the current folder. The test main puts both back after each test, and after each suite
// what the suite's own set-up changed, so no test starts from what another one left. It
// also marks where each test's part of the log begins (see logLinesWith).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace parlune::test {

class TestIsolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_suite = capture(); }
    void OnTestStart(const ::testing::TestInfo&) override;
    // Called once the test's fixture is gone, so its own restoring has run first.
    void OnTestEnd(const ::testing::TestInfo&) override { restore(m_test); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { restore(m_suite); }

private:
    struct State {
        std::map<std::string, std::string> environment;
        std::filesystem::path folder;
    };
    static State capture();
    static void restore(const State& state);

    State m_suite, m_test;
};

}  // namespace parlune::test
