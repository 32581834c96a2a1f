/*
 * Exercises PrefsStore itself: typed values, change tracking, warnings and survival across closing
 * or a sudden kill. Tests about persistence write through one store, close it and open the same
 * file again, so the second store can know only what reached the disk. Tests about type mismatches
 * and NaN use a memory store, since no file is involved. The static Prefs calls go to whichever
 * store SetCurrent named and fall back to memory once that store is gone.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/prefs/PrefsTestSql.h"
#include "support/TempFolder.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"

using prefstest::QuerySql;

namespace {

class PrefsStoreTest : public ::testing::Test {
protected:
    TempFolder dir;
    // Built from dir, so it must stay declared after it.
    std::string file = dir / "prefs.db";
};

TEST_F(PrefsStoreTest, ValuesSurviveAReopenWithTheirTypes) {
    // Values chosen to break a careless round trip. 0.1f and a third have no exact binary form, so
    // lost digits would show; -0.0f compares equal to 0.0f and needs its sign kept. The string
    // with a zero byte is built with an explicit length, as it would otherwise end after "a". The
    // SQL fragment appears both as a value and as a key, and would break a statement that pasted
    // either into its text. An empty key is a key like any other.
    const std::vector<PrefsEntry> cases = {
        {"Coins", int32_t{1250}},
        {"Debt", int32_t{-42}},
        {"Max", std::numeric_limits<int32_t>::max()},
        {"Min", std::numeric_limits<int32_t>::min()},
        {"Volume", 0.1f},
        {"Third", 1.0f / 3.0f},
        {"Largest", FLT_MAX},
        {"Smallest", std::numeric_limits<float>::denorm_min()},
        {"NegativeZero", -0.0f},
        {"Infinite", std::numeric_limits<float>::infinity()},
        {"Name", std::string("Zoë 🧟 墓地")},
        {"Blank", std::string()},
        {"WithNul", std::string("a\0b", 3)},
        {"Quote", std::string("it's'); DROP TABLE prefs;--")},
        {"it's'); DROP TABLE prefs;--", int32_t{7}},
        {"", std::string("the empty key")},
    };
    {
        auto store = PrefsStore::Open(file);
        ASSERT_TRUE(store->IsOnDisk());
        for (const auto& c : cases) store->Set(c.key, c.value);
    }   // closing without an explicit Flush must save too
    auto store = PrefsStore::Open(file);
    ASSERT_TRUE(store->IsOnDisk());
    // The count also rules out extra rows and keys merged into one another.
    EXPECT_EQ(store->List().size(), cases.size());
    for (const auto& c : cases) {
        auto found = store->Find(c.key);
        ASSERT_TRUE(found) << "missing key '" << c.key << "'";
        EXPECT_TRUE(SamePrefsValue(*found, c.value))
            << c.key << ": stored " << FormatPrefsValue(c.value) << " (" << TypeName(TypeOf(c.value)) << "), read "
            << FormatPrefsValue(*found) << " (" << TypeName(TypeOf(*found)) << ")";
    }
    EXPECT_EQ(store->GetInt("Min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetString("Name", ""), "Zoë 🧟 墓地");
}

TEST_F(PrefsStoreTest, KeysAreCaseSensitive) {
    {
        auto store = PrefsStore::Open(file);
        store->SetInt("Coins", 1);
        store->SetInt("coins", 2);
        store->SetString("COINS", "three");
    }
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(store->GetInt("Coins", 0), 1);
    EXPECT_EQ(store->GetInt("coins", 0), 2);
    EXPECT_EQ(store->GetString("COINS", ""), "three");
    // A spelling that was never stored must not match any of the three that were.
    EXPECT_FALSE(store->HasKey("cOins"));
    EXPECT_EQ(store->List().size(), 3u);
}

TEST_F(PrefsStoreTest, ReadingWithAnotherTypeGivesTheDefaultAndWarnsOncePerKey) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("Coins", 5);
    store->SetString("Name", "Ash");
    // Capturing starts after the writes, so the lines counted below come from the reads.
    LogCapture log;

    // Coins is read three times with a wrong type, as float, string and float again, yet the count
    // below must be one: the warning is limited per key, not per requested type.
    EXPECT_EQ(store->GetFloat("Coins", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("Coins", "none"), "none");
    EXPECT_EQ(store->GetFloat("Coins", 2.5f), 2.5f);
    EXPECT_EQ(store->GetInt("Name", -1), -1);
    EXPECT_EQ(store->GetInt("Coins", 0), 5);      // its own type still reads
    EXPECT_EQ(store->GetInt("Absent", 9), 9);      // a missing key is no mismatch

    ASSERT_EQ(log.Count("'Coins'"), 1);
    EXPECT_EQ(log.Count("'Name'"), 1);
    EXPECT_EQ(log.Count("Absent"), 0);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.level, LogLevel::Warning);
        if (line.text.find("'Coins'") != std::string::npos) {
            // The text must name the stored type, int, and the type first asked for, float.
            EXPECT_NE(line.text.find("int"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("float"), std::string::npos) << line.text;
        }
    }
}

TEST_F(PrefsStoreTest, OnlyRealChangesAreLeftToSave) {
    {
        auto store = PrefsStore::Open(file);
        // A new key is a change even when its value is zero.
        store->SetFloat("Sensitivity", 0.0f);
        EXPECT_TRUE(store->HasUnsaved());
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasUnsaved());

        store->SetFloat("Sensitivity", 0.0f);
        EXPECT_FALSE(store->HasUnsaved()) << "rewriting the same value needs no disk write";
        // -0.0f == 0.0f is true, so a plain comparison would miss this change and the sign would
        // never be saved.
        store->SetFloat("Sensitivity", -0.0f);
        EXPECT_TRUE(store->HasUnsaved()) << "-0 is another value";
        ASSERT_TRUE(store->Flush());

        // Left unflushed on purpose: closing the store has to save it, and the reopened file must
        // show the new type.
        store->SetInt("Sensitivity", 0);
        EXPECT_TRUE(store->HasUnsaved()) << "the same number with another type is a change";
    }
    auto store = PrefsStore::Open(file);
    auto found = store->Find("Sensitivity");
    ASSERT_TRUE(found);
    EXPECT_EQ(TypeOf(*found), PrefsType::Int);
}

TEST_F(PrefsStoreTest, NaNIsRefusedAndTheOldValueKept) {
    auto store = PrefsStore::OpenInMemory();
    store->SetFloat("Aim", 0.5f);
    LogCapture log;
    // The setter reports the refusal in the log and returns normally, so the caller has no error
    // to handle; the earlier 0.5 stays readable.
    store->SetFloat("Aim", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->GetFloat("Aim", 0.0f), 0.5f);
    EXPECT_TRUE(log.Contains("'Aim'"));
}

TEST_F(PrefsStoreTest, CreatesMissingFoldersOnOpen) {
    // None of the three folder levels exists yet.
    std::string nested = dir / "a/b/c/prefs.db";
    auto store = PrefsStore::Open(nested);
    EXPECT_TRUE(store->IsOnDisk());
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

TEST_F(PrefsStoreTest, StaticApiUsesTheCurrentStoreThenFallsBackToMemory) {
    {
        auto store = PrefsStore::Open(file);
        // Takes a plain pointer, so the test still owns the store, and destroying it at the end of
        // the block also ends its role as the current one.
        PrefsStore::SetCurrent(store.get());
        Prefs::SetInt("Wave", 12);
        EXPECT_EQ(store->GetInt("Wave", 0), 12);
        EXPECT_EQ(Prefs::GetInt("Wave"), 12);
        Prefs::Save();
        EXPECT_FALSE(store->HasUnsaved());
        EXPECT_EQ(QuerySql(file, "SELECT value FROM prefs WHERE key = 'Wave'"), "12");
    }
    // The closed store stopped being current; game code keeps working on a memory store.
    EXPECT_FALSE(Prefs::HasKey("Wave"));
    Prefs::SetString("PrefsStoreTest.Fallback", "kept");
    EXPECT_EQ(Prefs::GetString("PrefsStoreTest.Fallback"), "kept");
    // The fallback store follows the same type rule: reading the string as a float gives the
    // default that was passed in.
    EXPECT_EQ(Prefs::GetFloat("PrefsStoreTest.Fallback", 4.0f), 4.0f);
}

TEST_F(PrefsStoreTest, SavedWritesSurviveKill9) {
    // Killing a real process is the way to show that Save alone is enough, with no destructor or
    // exit handler helping. The child must not return from this block, or it would carry on
    // running the remaining tests as a second copy of the runner.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child plays, saves and dies without any chance to clean up.
        auto store = PrefsStore::Open(file);
        // A failed assertion in the child would not reach the parent's results, so trouble is
        // reported through the exit code instead.
        if (!store->IsOnDisk()) _exit(3);
        PrefsStore::SetCurrent(store.get());
        Prefs::SetInt("Wave", 17);
        Prefs::SetFloat("Accuracy", 0.625f);
        Prefs::SetString("Weapon", "shotgun");
        Prefs::Save();
        Prefs::SetInt("AfterSave", 1);   // may be lost: never flushed
        // SIGKILL cannot be caught, so the store's destructor never runs. The _exit after it is
        // reached only if raising the signal failed.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WTERMSIG has a meaning only when WIFSIGNALED is true, hence the order. Exit codes 3 and 4
    // fail here and show up in the printed status.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    // Set up before Open so that a warning about recovery or corruption would be caught.
    LogCapture log;
    auto store = PrefsStore::Open(file);
    ASSERT_TRUE(store->IsOnDisk());
    EXPECT_EQ(store->GetInt("Wave", 0), 17);
    EXPECT_EQ(store->GetFloat("Accuracy", 0.0f), 0.625f);
    EXPECT_EQ(store->GetString("Weapon", ""), "shotgun");
    // GoogleTest evaluates the streamed message just on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << "reopening after a kill is no corruption: " << log.Lines().front().text;
}

} // namespace
