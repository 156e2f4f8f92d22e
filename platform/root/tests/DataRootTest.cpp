// The data root: where it is, which folders it makes private, and that a folder the
// user already has keeps its mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/root/DataRoot.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Only the permission bits are compared, since 07777 masks off the file-type bits; a path that
// stat cannot read gives 0, which matches none of the modes the tests expect.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Sets (or, with nullopt, removes) environment variables for one test and puts them back.
class Environment {
public:
    // The old value is saved before the change. Setting one name twice saves both values, and the
    // reverse restore puts the original back last: HOME set to A, then B, saves [original, A], and
    // the destructor restores A and then the original.
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~Environment() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Both folders exist before dataRoot and runtimeFolder run, so mkdir fails inside them and chmod
// is never reached; each mode, 0711 included, must come back exactly as it was set.
TEST(DataRoot, AnExistingFolderKeepsItsMode) {
    // PARLUNE_ROOT=$HOME must not close the user's home to everyone else.
    for (const mode_t mode : {0755, 0750, 0711, 0700}) {
        SCOPED_TRACE(mode);
        const fs::path root = parlune::test::freshFolder("existing");
        ASSERT_EQ(::chmod(root.c_str(), mode), 0);
        // The run folder is made here too, so runtimeFolder also meets an existing folder rather
        // than making one.
        fs::create_directory(root / "run");
        ASSERT_EQ(::chmod((root / "run").c_str(), mode), 0);
        Environment env;
        env.set("PARLUNE_ROOT", root.string());
        EXPECT_EQ(parlune::platform::dataRoot(), root);
        EXPECT_EQ(parlune::platform::runtimeFolder(), root / "run");
        EXPECT_EQ(modeOf(root), mode);
        EXPECT_EQ(modeOf(root / "run"), mode);
    }
}

// Only root and run must be 0700. The parents a and b come from create_directories and keep
// whatever the umask leaves.
TEST(DataRoot, AFolderItMakesIsPrivateWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const fs::path parent = parlune::test::freshFolder("made");
        const fs::path root = parent / "a" / "b" / "root";
        Environment env;
        env.set("PARLUNE_ROOT", root.string());
        // The umask is process-wide, so it is put back right after the call, before any
        // expectation can fail and leave it changed.
        const mode_t old = ::umask(mask);
        const fs::path made = parlune::platform::runtimeFolder();
        ::umask(old);
        EXPECT_EQ(made, root / "run");
        EXPECT_EQ(modeOf(root), 0700u);
        EXPECT_EQ(modeOf(root / "run"), 0700u);
    }
}

// In order, the cases are: a set PARLUNE_ROOT wins; an unset or empty one falls to
// XDG_DATA_HOME/parlune; a relative XDG_DATA_HOME or none falls back under HOME.
TEST(DataRoot, WhereItIs) {
    const fs::path home = parlune::test::freshFolder("home");
    const fs::path data = parlune::test::freshFolder("data");
    const struct {
        std::optional<std::string> root, dataHome;
        fs::path expected;
    } cases[] = {
        {(data / "own").string(), data.string(), data / "own"},
        {std::nullopt, data.string(), data / "parlune"},
        {"", data.string(), data / "parlune"},
        // XDG folders count only when absolute.
        {std::nullopt, std::string("relative/data"), home / ".local" / "share" / "parlune"},
        {std::nullopt, std::nullopt, home / ".local" / "share" / "parlune"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        Environment env;
        env.set("HOME", home.string());
        env.set("PARLUNE_ROOT", c.root);
        env.set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(parlune::platform::dataRoot(), c.expected);
        // dataRoot must also have made the folder it names.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(DataRoot, XdgFoldersCountOnlyWhenAbsolute) {
    const fs::path home = parlune::test::freshFolder("xdg-home");
    const struct {
        std::optional<std::string> value;
        fs::path expected;
    } cases[] = {
        {"/srv/config", "/srv/config"},
        {std::nullopt, home / ".config"},
        {"", home / ".config"},
        {"relative/config", home / ".config"},
        {"~/config", home / ".config"},  // no shell here: "~" is no home
    };
    // "~/config" does not start with '/', so it counts as relative, like "relative/config".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        Environment env;
        env.set("HOME", home.string());
        env.set("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(parlune::platform::xdgFolder("XDG_CONFIG_HOME", ".config"), c.expected);
    }
}

// An unset HOME and an empty HOME must both fall through to the password entry's home.
TEST(DataRoot, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir) GTEST_SKIP() << "this user has no password entry";
    Environment env;
    env.set("HOME", std::nullopt);
    EXPECT_EQ(parlune::platform::homeFolder(), fs::path(entry->pw_dir));
    env.set("HOME", "");
    EXPECT_EQ(parlune::platform::homeFolder(), fs::path(entry->pw_dir));
}

// A user the password database does not know, without HOME: no shared folder such as
// /tmp stands in for the home; the root cannot be found and says so.
TEST(DataRoot, WithoutAnyHomeThereIsNoRoot) {
    // setuid to another user id needs root.
    if (geteuid() != 0) GTEST_SKIP() << "needs the right to take another user id";
    // The search starts at this id and steps up to the first one the password database does not
    // know, so homeFolder has nowhere to look.
    uid_t stranger = 54321;
    while (getpwuid(stranger)) ++stranger;
    // The child changes the environment and its user id, so the test process keeps both. Its exit
    // code reports the result: 3 if setuid failed, 4 if a home was still found, 1 if dataRoot
    // returned, 0 if dataRoot threw.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("HOME");
        unsetenv("PARLUNE_ROOT");
        unsetenv("XDG_DATA_HOME");
        if (setuid(stranger) != 0) _exit(3);
        if (!parlune::platform::homeFolder().empty()) _exit(4);
        try {
            const fs::path root = parlune::platform::dataRoot();
            _exit(1);
        } catch (const std::runtime_error&) {
            _exit(0);
        }
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
