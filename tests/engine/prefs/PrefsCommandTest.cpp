/*
 * Runs the preferences command in-process and checks its exit code, its two output streams and the
 * file it leaves behind. The calls of one test share one folder, so a value stored by an earlier
 * set is what a later get or list finds. Exit code 0 means done, 1 a key that is absent, and 2 a
 * refused value or a malformed command line. Two tests then open the same file through PrefsStore,
 * which proves that the typed values reached the game's own reader.
 */
#include "engine/prefs/PrefsCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"


namespace {

class PrefsCommandTest : public ::testing::Test {
protected:
    // Both streams are emptied first, so after a call they hold the text of that call alone, and
    // exact comparisons with out.str() work.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunPrefsCommand(dir.path(), args, out, err);
    }

    TempFolder dir;
    std::ostringstream out, err;
};

TEST_F(PrefsCommandTest, SetStoresTypedValuesThatListAndGetShow) {
    // Two keys that differ just in case, holding the two ends of the 32-bit range: neither may
    // overwrite the other.
    EXPECT_EQ(Run({"set", "coins", "int", "-2147483648"}), 0) << err.str();
    EXPECT_EQ(Run({"set", "Coins", "int", "2147483647"}), 0) << err.str();
    EXPECT_EQ(Run({"set", "Volume", "float", "0.1"}), 0) << err.str();
    EXPECT_EQ(Run({"set", "Name", "string", "Zoë\tthe 2nd"}), 0) << err.str();
    EXPECT_EQ(Run({"set", "Mode", "int", "1"}), 0);
    EXPECT_EQ(Run({"set", "Mode", "string", "hard"}), 0);   // a later set may change the type

    // Keys come out in byte order, so capitals precede small letters and "coins" lands last. The
    // tab inside Name is printed as it is, which means a reader of a line must stop splitting
    // after the second tab.
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(),
              "Coins\tint\t2147483647\n"
              "Mode\tstring\thard\n"
              "Name\tstring\tZoë\tthe 2nd\n"
              "Volume\tfloat\t0.1\n"
              "coins\tint\t-2147483648\n");
    EXPECT_EQ(Run({"get", "Volume"}), 0);
    EXPECT_EQ(out.str(), "0.1\n");

    // The game reads exactly what the tool wrote.
    auto store = PrefsStore::Open(PrefsFilePath(dir.path()));
    EXPECT_EQ(store->GetFloat("Volume", 0.0f), 0.1f);
    // 2147483648 does not fit an int, so the minimum is written as a subtraction that stays within
    // int.
    EXPECT_EQ(store->GetInt("coins", 0), -2147483647 - 1);
    EXPECT_EQ(store->GetString("Mode", ""), "hard");
}

TEST_F(PrefsCommandTest, GetOfAnAbsentKeyFails) {
    ASSERT_EQ(Run({"set", "Coins", "int", "1"}), 0);
    EXPECT_EQ(Run({"get", "coins"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("'coins'"), std::string::npos) << err.str();
}

TEST_F(PrefsCommandTest, BadValuesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* type;
        const char* value;
        const char* message;
    };
    // The out-of-range ints lie one step outside the limits, and 1e39 is above the largest float,
    // about 3.4e38. Partly numeric text such as "12x" must fail as a whole rather than be read as
    // 12.
    const Case cases[] = {
        {"int", "2147483648", "out of range"},
        {"int", "-2147483649", "out of range"},
        {"int", "12x", "not a valid int"},
        {"int", "1.5", "not a valid int"},
        {"int", " 5", "not a valid int"},
        {"int", "", "not a valid int"},
        {"float", "1.5f", "not a valid float"},
        {"float", "fast", "not a valid float"},
        {"float", "1e39", "out of range"},
        {"float", "nan", "NaN"},
        {"bool", "1", "unknown type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.value + "'");
        EXPECT_EQ(Run({"set", "Key", c.type, c.value}), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // All the refused calls used this folder, so a missing file shows that none of them got as far
    // as creating the store.
    EXPECT_FALSE(std::filesystem::exists(PrefsFilePath(dir.path())));
}

// A key the game reads as one type takes no other: the game would read it as absent.
TEST_F(PrefsCommandTest, AValueOfAnotherTypeThanTheGameReadsIsRefused) {
    // nullopt means the game declares no type for the key, so any valid type is accepted, as with
    // "Unknown" below.
    auto keyType = [](const std::string& key) -> std::optional<PrefsType> {
        if (key == "Coins") return PrefsType::Int;
        if (key == "Sfx") return PrefsType::Float;
        return std::nullopt;
    };
    struct Case {
        const char* key;
        const char* type;
        const char* value;
        int code;
    } cases[] = {
        {"Coins", "float", "1.5", 2}, {"Coins", "string", "lots", 2}, {"Sfx", "int", "1", 2},
        {"Coins", "int", "15", 0},    {"Sfx", "float", "0.5", 0},     {"Unknown", "float", "2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.type + " " + c.value);
        // Run passes no keyType, so the command is called directly here and err has to be cleared
        // by hand.
        err.str("");
        EXPECT_EQ(RunPrefsCommand(dir.path(), {"set", c.key, c.type, c.value}, out, err, keyType), c.code) << err.str();
        if (c.code != 0) EXPECT_NE(err.str().find(std::string("the game reads '") + c.key + "' as"), std::string::npos) << err.str();
    }
    auto store = PrefsStore::Open(PrefsFilePath(dir.path()));
    EXPECT_EQ(store->GetInt("Coins", 0), 15);
    EXPECT_EQ(store->GetFloat("Sfx", 0), 0.5f);
}

TEST_F(PrefsCommandTest, MalformedCommandLinesPrintUsage) {
    // "remove" is not a command, while the other cases have too few or too many arguments for
    // theirs.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"list", "extra"}, {"get"}, {"get", "a", "b"}, {"set", "Key", "int"}, {"remove", "Key"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.str().find("usage"), std::string::npos);
    }
}

} // namespace
