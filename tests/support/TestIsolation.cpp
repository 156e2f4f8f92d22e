// Environment and current folder put back between tests. Only what differs is set again,
// so a test that changed nothing costs a comparison and touches no variable.
#include "tests/support/TestIsolation.h"

#include <cstdlib>
#include <vector>

#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace parlune::test {

void TestIsolation::OnTestStart(const ::testing::TestInfo&) {
    m_test = capture();
    markLogStart();
}

TestIsolation::State TestIsolation::capture() {
    State state;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        state.environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    std::error_code ignored;
    state.folder = std::filesystem::current_path(ignored);
    return state;
}

void TestIsolation::restore(const State& state) {
    // Names first: unsetting while walking environ would move the entries under the walk.
    const State now = capture();
    std::vector<std::string> added;
    for (const auto& [name, value] : now.environment)
        if (!state.environment.contains(name)) added.push_back(name);
    for (const std::string& name : added) ::unsetenv(name.c_str());
    for (const auto& [name, value] : state.environment) {
        const auto current = now.environment.find(name);
        if (current == now.environment.end() || current->second != value) ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (!state.folder.empty() && now.folder != state.folder) {
        std::error_code ignored;
        std::filesystem::current_path(state.folder, ignored);
    }
}

}  // namespace parlune::test
