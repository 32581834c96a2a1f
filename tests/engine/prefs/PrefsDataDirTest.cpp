/*
 * Checks the order in which ResolveDataDir picks the data folder: the flag, then
 * GRAVESHIFT_DATA_DIR, then XDG_DATA_HOME, then HOME. The variables belong to the whole process,
 * so the fixture records them before a test overwrites them and puts them back afterwards.
 */
#include "engine/prefs/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

class PrefsDataDirTest : public ::testing::Test {
protected:
    static constexpr const char* kVars[] = {"GRAVESHIFT_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // nullopt marks a variable that was unset, which differs from one set to an empty
            // string. Entries follow the order of kVars, and TearDown pairs them by index.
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
    // An empty flag or variable falls through to the next source. A relative flag is kept as
    // given, but a relative XDG_DATA_HOME is skipped in favour of HOME.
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

} // namespace
