// The log file of the save folder stays bounded however long the game runs: past its limit it
// moves aside as "<name>.1" and a new file starts, and the lines written are never lost mid-run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Debug.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gs_logfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log = dir / "graveshift.log";
        Debug::SetSilent(true);
    }
    void TearDown() override {
        Debug::SetLogFile("");
        Debug::SetSilent(false);
        fs::remove_all(dir);
    }
    fs::path dir, log;
};

TEST_F(LogFile, PastItsLimitTheFileMovesAsideAndANewOneStarts) {
    constexpr uint64_t kLimit = 1000;
    ASSERT_TRUE(Debug::SetLogFile(log.string(), kLimit));
    const std::string line(46, 'x');   // 50 bytes with its number and line end
    for (int i = 100; i < 210; ++i) Debug::Log(line + std::to_string(i));
    Debug::Log("the last line");
    ASSERT_TRUE(fs::exists(log));
    ASSERT_TRUE(fs::exists(dir / "graveshift.log.1")) << "5500 bytes written with a limit of 1000";
    EXPECT_LT(fs::file_size(log), kLimit);
    EXPECT_LE(fs::file_size(dir / "graveshift.log.1"), kLimit + 60) << "a file closes at the line that reaches the limit";
    EXPECT_FALSE(fs::exists(dir / "graveshift.log.2")) << "only one older file is kept";
    EXPECT_NE(ReadAll(log).find("the last line\n"), std::string::npos) << "the newest line is in the current file";
    // The older file ends where the current one begins: nothing between them was dropped.
    std::string older = ReadAll(dir / "graveshift.log.1");
    std::string current = ReadAll(log);
    ASSERT_GE(older.size(), 50u);
    EXPECT_EQ(older.back(), '\n') << "a line never straddles two files";
    int lastOlder = std::stoi(older.substr(older.size() - 4, 3));
    int firstCurrent = std::stoi(current.substr(46, 3));
    EXPECT_EQ(firstCurrent, lastOlder + 1) << older << "\n--\n" << current;
}

TEST_F(LogFile, AFullFileLeftByTheLastRunIsMovedAsideAtStart) {
    std::ofstream(log) << std::string(3000, 'o') << "\n";
    std::ofstream(dir / "graveshift.log.1") << "the run before last\n";
    ASSERT_TRUE(Debug::SetLogFile(log.string(), 2000));
    Debug::Log("this run");
    EXPECT_EQ(ReadAll(log), "this run\n");
    EXPECT_EQ(ReadAll(dir / "graveshift.log.1").size(), 3001u) << "the last run's file replaces the one before it";
}

TEST_F(LogFile, AFileUnderItsLimitIsAppendedTo) {
    std::ofstream(log) << "an earlier run\n";
    ASSERT_TRUE(Debug::SetLogFile(log.string(), 2000));
    Debug::LogWarning("this run");
    EXPECT_EQ(ReadAll(log), "an earlier run\nwarning: this run\n");
    EXPECT_FALSE(fs::exists(dir / "graveshift.log.1"));
}

TEST_F(LogFile, AFolderThatCannotBeWrittenIsRefused) {
    EXPECT_FALSE(Debug::SetLogFile((dir / "missing" / "graveshift.log").string()));
    Debug::Log("goes nowhere");   // and does not crash
}
} // namespace
