/*
 * Opens preference files in many damaged, foreign, empty or newer states and checks what
 * PrefsStore::Open does with each. A file it cannot use is moved aside with its bytes intact and a
 * fresh store takes its place; an empty version 0 file is upgraded where it lies; a newer file, or
 * a folder that cannot be made, leads to a store in memory. Most states are built with direct SQL
 * or raw bytes, so the setup does not depend on the store. Log lines are captured from just before
 * the open, because the warnings are part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsTestSql.h"
#include "support/TempFolder.h"
#include "platform/Debug.h"

using prefstest::ExecSql;
using prefstest::QuerySql;

namespace {

// The layout the game has written since schema version 1.
const std::string kVersion1 =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float','string')), value);"
    "PRAGMA user_version = 1;";


// prefs.db.corrupt-YYYYMMDD-HHMMSS, with -N added when that name was taken.
bool IsMovedAsideName(std::string_view name) {
    // Consumes the name from the front, piece by piece. "prefs.db.corrupt-20300102-030405-2" loses
    // the prefix, eight digits, a dash and six digits; the "-2" left over is then read as a dash
    // and a number. A companion ending in "-wal" or "-shm" fails at that last step, so MovedAside
    // counts main files alone.
    constexpr std::string_view prefix = "prefs.db.corrupt-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    // Takes exactly n leading digits or leaves the name alone. The size test must come first,
    // since begin() + n would otherwise run past the end.
    auto digits = [&](size_t n) {
        if (name.size() < n || !std::all_of(name.begin(), name.begin() + n, [](char c) { return c >= '0' && c <= '9'; })) return false;
        name.remove_prefix(n);
        return true;
    };
    // The comma expression removes the dash and yields true; && keeps it from running when there
    // is no dash.
    auto dash = [&] { return name.starts_with('-') && (name.remove_prefix(1), true); };
    if (!digits(8) || !dash() || !digits(6)) return false;
    if (name.empty()) return true;
    // The emptiness check rejects a trailing dash, because digits(0) would succeed on an empty
    // rest.
    return dash() && !name.empty() && digits(name.size());
}

// Returns full paths. Directory order is unspecified, so they are sorted to give a stable result.
std::vector<std::string> MovedAside(const TempFolder& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (IsMovedAsideName(e.path().filename().string())) found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

// The file and its WAL, which hold the player's data. The -shm is only an index SQLite
// rebuilds, so it merely has to move along.
std::map<std::string, std::string> Snapshot(const std::string& file) {
    // Keys are the suffixes after the main file's name, so the same key appended to the moved
    // file's path finds the matching copy.
    std::map<std::string, std::string> bytes{{"", TempFolder::ReadFile(file)}};
    if (std::filesystem::exists(file + "-wal")) bytes["-wal"] = TempFolder::ReadFile(file + "-wal");
    return bytes;
}

// A named starting state; make receives the path of a prefs.db that does not exist yet and has to
// create it.
struct CorruptCase {
    const char* name;
    std::function<void(const std::string& file)> make;
};

TEST(PrefsRecoveryTest, UnreadableFilesAreKeptAsideAndAFreshStoreStarts) {
    const std::string noise(5000, '\x5a');
    // The cases go from bytes that are no database, through valid databases with the wrong tables,
    // to the right table with unusable rows. The value column has no declared type, so SQLite
    // itself accepts text, blobs or NULL there. 4294967296 is 2^32, whose low 32 bits are all
    // zero: a read that merely truncated would pass it off as 0.
    const CorruptCase cases[] = {
        {"garbage bytes", [&](const std::string& f) { TempFolder::WriteFile(f, "not a database " + noise); }},
        {"garbage with journals",
         [&](const std::string& f) {
             // A real header has a zero byte after "SQLite format 3"; the space here makes it
             // invalid even though the start looks right.
             TempFolder::WriteFile(f, "SQLite format 3 but not really " + noise);
             TempFolder::WriteFile(f + "-wal", "wal noise " + noise);
             TempFolder::WriteFile(f + "-shm", "shm noise");
         }},
        {"another program's database",
         [](const std::string& f) { ExecSql(f, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('ash', 10);"); }},
        {"another program's database with its WAL",
         [](const std::string& f) {
             ExecSql(f, "PRAGMA journal_mode = WAL; CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('ash');",
                     true);
             // Without data in the WAL this case would not show that the WAL moves along with its
             // database.
             ASSERT_GT(std::filesystem::file_size(f + "-wal"), 0u);
         }},
        {"version 1 without a prefs table", [](const std::string& f) { ExecSql(f, "PRAGMA user_version = 1;"); }},
        {"prefs table with other columns",
         [](const std::string& f) { ExecSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;"); }},
        {"int row holding text", [](const std::string& f) { ExecSql(f, kVersion1 + "INSERT INTO prefs VALUES('Coins', 'int', 'lots');"); }},
        {"int row beyond 32 bits", [](const std::string& f) { ExecSql(f, kVersion1 + "INSERT INTO prefs VALUES('Coins', 'int', 4294967296);"); }},
        {"float row holding a blob", [](const std::string& f) { ExecSql(f, kVersion1 + "INSERT INTO prefs VALUES('Aim', 'float', x'00ff');"); }},
        {"string row holding NULL", [](const std::string& f) { ExecSql(f, kVersion1 + "INSERT INTO prefs VALUES('Name', 'string', NULL);"); }},
        {"unknown type",
         [](const std::string& f) {
             // The table is declared without the CHECK of kVersion1, which would reject the 'bool'
             // row at the insert.
             ExecSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value); PRAGMA user_version = 1;"
                        "INSERT INTO prefs VALUES('Sound', 'bool', 1);");
         }},
        {"damaged page",
         [&](const std::string& f) {
             // 2000 rows of 40 characters make at least 80000 bytes, enough to spread the table
             // over many pages.
             ExecSql(f, kVersion1 +
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                            "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.40c', 'x') FROM n;");
             std::string bytes = TempFolder::ReadFile(f);
             ASSERT_GT(bytes.size(), 40000u);
             // With 4096-byte pages the overwritten range, 12388 up to 15388, stays inside the
             // fourth page. The file header remains valid, so the damage is not visible from the
             // first page's header.
             bytes.replace(3 * 4096 + 100, 3000, std::string(3000, '\x7f'));   // inside a b-tree page
             TempFolder::WriteFile(f, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string file = dir / "prefs.db";
        c.make(file);
        // Must be taken before Open, which moves these files away.
        const auto original = Snapshot(file);
        const bool hadShm = std::filesystem::exists(file + "-shm");

        LogCapture log;
        auto store = PrefsStore::Open(file);
        EXPECT_TRUE(store->IsOnDisk());
        EXPECT_TRUE(store->List().empty());

        auto moved = MovedAside(dir);
        // Fatal on failure, because moved[0] is read right after.
        ASSERT_EQ(moved.size(), 1u);
        for (const auto& [suffix, bytes] : original)
            EXPECT_EQ(TempFolder::ReadFile(moved[0] + suffix), bytes) << "bytes of prefs.db" << suffix << " changed";
        EXPECT_EQ(std::filesystem::exists(moved[0] + "-shm"), hadShm);
        // The moved file's path begins with the original path, so searching for the path alone
        // would match it there too. The closing quote makes sure that prefs.db is named in its own
        // right.
        int naming = 0;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Warning && line.text.find(file + "'") != std::string::npos &&
                line.text.find(moved[0]) != std::string::npos)
                ++naming;
        EXPECT_EQ(naming, 1) << "one warning must name both files";

        store->SetInt("Coins", 3);
        // Closes the fresh store so that the next Open reads from disk. It must find a valid file
        // and move nothing aside a second time.
        store.reset();
        auto reopened = PrefsStore::Open(file);
        EXPECT_EQ(reopened->GetInt("Coins", 0), 3);
        EXPECT_EQ(MovedAside(dir).size(), 1u);
    }
}

TEST(PrefsRecoveryTest, ASecondBadFileNeverReplacesTheFirst) {
    TempFolder dir;
    const std::string file = dir / "prefs.db";
    TempFolder::WriteFile(file, std::string(2000, 'a'));
    // The store is closed at once, leaving a fresh prefs.db that the next write replaces with
    // other bad bytes. Both opens can fall within the same second, in which case the timestamps
    // match and the second name needs its -N.
    PrefsStore::Open(file).reset();
    TempFolder::WriteFile(file, std::string(2000, 'b'));
    PrefsStore::Open(file).reset();

    auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 2u);
    // Compared as a set, since what matters is that both contents survive, not which name each one
    // got.
    std::set<std::string> contents{TempFolder::ReadFile(moved[0]), TempFolder::ReadFile(moved[1])};
    EXPECT_EQ(contents, (std::set<std::string>{std::string(2000, 'a'), std::string(2000, 'b')}));
}

TEST(PrefsRecoveryTest, VersionZeroFilesAreUpgradedInPlace) {
    // SQLite treats a zero-byte file as an empty database, and user_version is 0 until something
    // sets it. The foreign databases in the first test are at version 0 too; what separates these
    // two cases from them is that they contain no tables.
    const CorruptCase cases[] = {
        {"zero-byte file", [](const std::string& f) { TempFolder::WriteFile(f, ""); }},
        {"empty WAL database", [](const std::string& f) { ExecSql(f, "PRAGMA journal_mode = WAL;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string file = dir / "prefs.db";
        c.make(file);

        LogCapture log;
        auto store = PrefsStore::Open(file);
        ASSERT_TRUE(store->IsOnDisk());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(MovedAside(dir).empty());
        // Reads through a second connection while the store is still open.
        EXPECT_EQ(QuerySql(file, "PRAGMA user_version"), "1");
        EXPECT_EQ(QuerySql(file, "PRAGMA journal_mode"), "wal");

        store->SetString("Name", "Ash");
        // The query below sees committed rows alone, so the change has to be flushed first.
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(QuerySql(file, "SELECT type || ':' || value FROM prefs WHERE key = 'Name'"), "string:Ash");
    }
}

TEST(PrefsRecoveryTest, AFileFromANewerBuildIsLeftUntouched) {
    TempFolder dir;
    const std::string file = dir / "prefs.db";
    // The script sets user_version twice and the last one counts, so the file ends up at version
    // 2.
    ExecSql(file, kVersion1 + "INSERT INTO prefs VALUES('Coins', 'int', 900); CREATE TABLE loadouts(slot);"
                              "PRAGMA user_version = 2;");
    const std::string before = TempFolder::ReadFile(file);

    LogCapture log;
    {
        auto store = PrefsStore::Open(file);
        EXPECT_FALSE(store->IsOnDisk());
        // The stored 900 is not visible: the memory store starts empty and does not read what the
        // newer file holds.
        EXPECT_EQ(store->GetInt("Coins", -1), -1);
        store->SetInt("Coins", 1);   // this session still works, in memory
        EXPECT_EQ(store->GetInt("Coins", -1), 1);
        EXPECT_TRUE(store->Flush());
    }
    // Compared after the block has closed the store, so a write made on closing would be caught as
    // well.
    EXPECT_EQ(TempFolder::ReadFile(file), before);
    EXPECT_TRUE(MovedAside(dir).empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find(file), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("newer"), std::string::npos);
}

TEST(PrefsRecoveryTest, AFolderThatCannotBeMadeGivesAMemoryStore) {
    TempFolder dir;
    // A plain file in the path makes creating the folder fail for every user, whereas missing
    // permissions would not stop root.
    TempFolder::WriteFile(dir / "blocker", "a file where the folder should be");
    LogCapture log;
    auto store = PrefsStore::Open(dir / "blocker/saves/prefs.db");
    EXPECT_FALSE(store->IsOnDisk());
    EXPECT_TRUE(log.Contains(dir / "blocker/saves"));
    store->SetInt("Coins", 4);
    EXPECT_EQ(store->GetInt("Coins", 0), 4);
    EXPECT_EQ(TempFolder::ReadFile(dir / "blocker"), "a file where the folder should be");
}

} // namespace
