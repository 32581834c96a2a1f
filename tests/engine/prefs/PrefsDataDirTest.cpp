/*
 * Checks the order in which ResolveDataDir picks the data folder: the flag, GRAVESHIFT_DATA_DIR,
 * then XDG_DATA_HOME and HOME, or the system's app folder when the second argument is false. The
 * choice depends on the process environment, so the fixture saves three variables before each test
 * and puts them back afterwards. Tests change them through Put, which keeps an unset variable
 * apart from an empty one.
 */
#include "engine/prefs/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class PrefsDataDirTest : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"GRAVESHIFT_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // getenv returns null for an unset variable, kept as nullopt so that TearDown unsets
            // it again instead of leaving it empty. Entries follow the order of kVars, since
            // TearDown pairs them by index.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); ++i) Put(kVars[i], saved[i] ? saved[i]->c_str() : nullptr);
    }
    static void Put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    std::vector<std::optional<std::string>> saved;
};

TEST_F(PrefsDataDirTest, FlagThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* flag;
        const char* dataDirEnv;   // nullptr: unset
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty flag or variable counts as not given. A relative XDG_DATA_HOME is skipped in favour
    // of HOME, whereas a relative flag is used as typed. The "graveshift" subfolder is added to
    // the XDG and HOME bases but not to the flag or GRAVESHIFT_DATA_DIR.
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/p", "/flag"},
        {"relative/flag", "/env", "/xdg", "/home/p", "relative/flag"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/graveshift"},
        {"", nullptr, "/xdg", "/home/p", "/xdg/graveshift"},
        {"", nullptr, "", "/home/p", "/home/p/.local/share/graveshift"},
        {"", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/graveshift"},
        {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/graveshift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("flag '") + c.flag + "', env " + (c.dataDirEnv ? c.dataDirEnv : "unset") + ", xdg " +
                     (c.xdg ? c.xdg : "unset"));
        Put("GRAVESHIFT_DATA_DIR", c.dataDirEnv);
        Put("XDG_DATA_HOME", c.xdg);
        Put("HOME", c.home);
        EXPECT_EQ(ResolveDataDir(c.flag), c.expected);
    }
}

// Where the platform has no XDG rules, the flag and the variable still come first; then the
// system's folder for the app's own data, made for it and named without a trailing separator.
TEST_F(PrefsDataDirTest, WithoutXdgTheSystemsAppFolderComesAfterFlagAndVariable) {
    // mkdtemp replaces the X's in place, so the template must be a writable array and not a string
    // literal.
    char tmpl[] = "/tmp/gs-prefpath-XXXXXX";
    const std::string home = mkdtemp(tmpl);
    Put("HOME", home.c_str());
    Put("XDG_DATA_HOME", nullptr);   // where SDL looks on this system; a phone has its own place
    Put("GRAVESHIFT_DATA_DIR", "/env");
    EXPECT_EQ(ResolveDataDir("/flag", false), "/flag");
    EXPECT_EQ(ResolveDataDir("", false), "/env");
    Put("GRAVESHIFT_DATA_DIR", nullptr);
    const std::string dir = ResolveDataDir("", false);
    ASSERT_FALSE(dir.empty()) << "the system gave no folder";
    EXPECT_NE(dir.back(), '/');
    // rfind with position 0 can match just at the start, which makes this a prefix test.
    EXPECT_EQ(dir.rfind(home, 0), 0u) << dir << " is not under the account's home " << home;
    EXPECT_NE(dir.find("graveshift"), std::string::npos) << dir;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << "the folder was not made";
    std::filesystem::remove_all(home);
}

} // namespace
