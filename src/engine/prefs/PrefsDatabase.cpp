/*
 * Opens the preferences file, decides whether it may be used, and writes batches of entries to it.
 * Open screens the header, then Check tests version and integrity, MigrateAndLoad upgrades and
 * reads the rows in one transaction, and only an accepted file is switched to WAL and given a
 * prepared write statement. A refusal carries a Status and a readable reason instead of a
 * database. Write then reuses that statement for its batches.
 */
#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/Debug.h"

namespace {
// Step i brings a file from schema version i to i + 1. Steps are never edited once shipped:
// players' files on every older version must still come up to date.
constexpr const char* kMigrations[] = {
    // 0 -> 1: the first layout.
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK(type IN ('int','float','string')), value)",
};
// Raising the schema version without adding its step, or the reverse, stops the build here.
static_assert(std::size(kMigrations) == PrefsDatabase::kSchemaVersion);

// A key already present has its type and value replaced together, so a preference can change from
// int to string without leaving a mismatched pair.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// On failure the returned statement is null and rc holds the error. Callers step only when rc is
// SQLITE_OK, so one later test for SQLITE_ROW covers both a failed compile and a failed step.
Statement Compile(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Statement(s, sqlite3_finalize);
}

// Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, which is
// SQLITE_CORRUPT.
bool IsCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// The text is fetched before its byte count because the fetch may convert the value. Using the
// count keeps embedded NULs, and NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

const char* StorageClassName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

// A missing or empty file is a new store; anything else must start like an SQLite file.
bool HasDatabaseHeader(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";   // 16 bytes with its NUL
    std::ifstream in(path, std::ios::binary);
    // A file that exists but cannot be read also passes, leaving sqlite3_open_v2 or the first
    // query to report the real error.
    if (!in) return true;
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;
    // A file shorter than 16 bytes fails on the count, whatever it contains.
    return in.gcount() == sizeof header && std::equal(header, header + sizeof header, kMagic);
}

// One line of at most 200 bytes: integrity reports can run to pages.
std::string Abbreviate(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    return text;
}

// Reads the value column as `type`; nullopt when the stored value does not fit it.
std::optional<PrefsValue> ReadValue(sqlite3_stmt* s, int column, PrefsType type) {
    int storage = sqlite3_column_type(s, column);
    switch (type) {
        case PrefsType::Int: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 v = sqlite3_column_int64(s, column);
            // SQLite integers have 64 bits, so 2147483648 is refused here rather than wrapped to a
            // negative number.
            if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return PrefsValue(static_cast<int32_t>(v));
        }
        case PrefsType::Float: {
            // The value column has no declared type, so SQLite keeps a bound double as a real,
            // even 1.0. An integer under a float key was therefore not stored by Write.
            if (storage != SQLITE_FLOAT) return std::nullopt;
            double v = sqlite3_column_double(s, column);
            // Infinity converts to float and is kept, while a finite value such as 1e39 lies
            // outside the float range and is refused.
            if (!std::isinf(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
            return PrefsValue(static_cast<float>(v));
        }
        case PrefsType::String:
            if (storage != SQLITE_TEXT) return std::nullopt;
            return PrefsValue(ColumnText(s, column));
    }
    return std::nullopt;
}
} // namespace

PrefsDatabase::Opened PrefsDatabase::Open(const std::string& path) {
    Opened result;
    // SQLite rewrites the -shm (and may drop the -wal) of a file it then calls no database, so
    // foreign files are recognised before it sees them.
    if (!HasDatabaseHeader(path)) {
        result.status = Status::Corrupt;
        result.reason = "it is not an SQLite database";
        return result;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Ownership starts before rc is examined, because SQLite usually returns a handle even when
    // opening fails.
    std::unique_ptr<PrefsDatabase> db(new PrefsDatabase(raw));   // a failed open still needs closing
    if (rc != SQLITE_OK) {
        result.status = db->Fail(rc, result.reason, "cannot open it");
        return result;
    }
    // Until the file is accepted, closing must not fold its WAL into it or delete the WAL.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    result.status = db->Check(result.reason, result.entries);
    if (result.status == Status::Ok) {
        // The file is accepted, so closing may fold the WAL back in as usual.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        result.db = std::move(db);
    } else {
        // LoadRows may have stored some rows before meeting a bad one; a refused file must not
        // hand over part of its contents.
        result.entries.clear();
    }
    return result;
}

// The statement goes before its connection; sqlite3_close_v2 would otherwise keep the connection
// half open until the statement was finalised.
PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

// Must run before another call on db_, which would replace the error message. Without a handle,
// the text comes from the code alone. Errors other than corruption, such as a locked file, count
// as Unusable.
PrefsDatabase::Status PrefsDatabase::Fail(int rc, std::string& reason, const std::string& what) {
    reason = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return IsCorruption(rc) ? Status::Corrupt : Status::Unusable;
}

// The order matters: a newer version is turned away before anything is judged by this build's
// rules, and nothing is written until the version and integrity tests have passed.
PrefsDatabase::Status PrefsDatabase::Check(std::string& reason, std::vector<PrefsEntry>& entries) {
    // The command-line tool and the game may touch the file at the same moment.
    sqlite3_busy_timeout(db_, 2000);

    int rc;
    sqlite3_int64 version;
    {
        auto s = Compile(db_, "PRAGMA user_version", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return Fail(rc, reason, "cannot read its schema version");
        version = sqlite3_column_int64(s.get(), 0);
    }
    if (version > kSchemaVersion) {
        reason = "its schema version is " + std::to_string(version) + " and this build knows up to " +
                 std::to_string(kSchemaVersion);
        return Status::Newer;
    }
    if (version < 0) {
        reason = "its schema version " + std::to_string(version) + " is invalid";
        return Status::Corrupt;
    }
    {
        // The argument 1 stops at the first problem, since one is enough to refuse the file.
        auto s = Compile(db_, "PRAGMA integrity_check(1)", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return Fail(rc, reason, "the integrity check could not run");
        if (std::string verdict = ColumnText(s.get(), 0); verdict != "ok") {
            reason = "the integrity check failed: " + Abbreviate(verdict);
            return Status::Corrupt;
        }
    }
    if (version == 0) {
        // Version 0 is a file nobody has written preferences to; one with tables belongs to
        // something else and must not be changed.
        auto s = Compile(db_, "SELECT count(*) FROM sqlite_schema", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return Fail(rc, reason, "cannot list its tables");
        if (sqlite3_column_int64(s.get(), 0) != 0) {
            reason = "it holds tables but no preferences (schema version 0)";
            return Status::Corrupt;
        }
    }
    if (Status st = MigrateAndLoad(static_cast<int>(version), reason, entries); st != Status::Ok) return st;

    // Only now that the file is known to be ours may its header change.
    {
        // SQLite cannot enter WAL mode inside a transaction, so this has to follow the commit in
        // MigrateAndLoad.
        auto s = Compile(db_, "PRAGMA journal_mode=WAL", rc);
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return Fail(rc, reason, "cannot set its journal mode");
        if (std::string mode = ColumnText(s.get(), 0); mode != "wal")
            Debug::LogWarning("prefs: '" + std::string(sqlite3_db_filename(db_, "main")) +
                              "' keeps journal mode '" + mode + "' (WAL is not available there); saving is slower");
    }
    // FULL: a commit that returned has reached the disk (about 0.2 ms per commit in WAL).
    if (rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return Fail(rc, reason, "cannot set synchronous mode");
    // Prepared last because compiling it needs the prefs table, which a new file gets only from
    // the migration.
    if (rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr); rc != SQLITE_OK)
        return Fail(rc, reason, "cannot prepare writes");
    return Status::Ok;
}

PrefsDatabase::Status PrefsDatabase::MigrateAndLoad(int fromVersion, std::string& reason,
                                                    std::vector<PrefsEntry>& entries) {
    // One transaction for upgrade and checks: a file that fails them is rolled back unchanged.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, reason, "cannot start a transaction");
    // The lambda gathers every outcome into one status, so no early return can skip the COMMIT or
    // ROLLBACK below.
    Status st = [&] {
        // A new file starts at version 0, runs kMigrations[0] and becomes version 1; a current
        // file skips the loop but still gets both checks.
        for (int v = fromVersion; v < kSchemaVersion; ++v) {
            std::string step = std::string(kMigrations[v]) + "; PRAGMA user_version = " + std::to_string(v + 1);
            if (int r = sqlite3_exec(db_, step.c_str(), nullptr, nullptr, nullptr); r != SQLITE_OK)
                return Fail(r, reason, "cannot upgrade it to schema version " + std::to_string(v + 1));
        }
        if (Status shape = CheckShape(reason); shape != Status::Ok) return shape;
        return LoadRows(reason, entries);
    }();
    rc = sqlite3_exec(db_, st == Status::Ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (st == Status::Ok && rc != SQLITE_OK) {
        st = Fail(rc, reason, "cannot commit its schema upgrade");
        // A failed COMMIT, for instance on a busy file, can leave the transaction open. The reason
        // was copied first, so this call cannot overwrite it.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return st;
}

// Compares name, declared type and primary-key flag in column order, so even the right columns in
// another order are refused.
PrefsDatabase::Status PrefsDatabase::CheckShape(std::string& reason) {
    struct Column {
        const char* name;
        const char* declaredType;
        bool primaryKey;
    };
    static constexpr Column kColumns[] = {{"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "", false}};

    int rc;
    auto s = Compile(db_, "PRAGMA table_info(prefs)", rc);
    if (rc != SQLITE_OK) return Fail(rc, reason, "cannot read its table layout");
    size_t n = 0;
    bool matches = true;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        // Counting goes on past the third column without indexing the array, so an extra column is
        // caught by the final count.
        if (n < std::size(kColumns)) {
            const Column& c = kColumns[n];
            matches = matches && ColumnText(s.get(), 1) == c.name &&
                      strcasecmp(ColumnText(s.get(), 2).c_str(), c.declaredType) == 0 &&
                      (sqlite3_column_int(s.get(), 5) != 0) == c.primaryKey;
        }
        ++n;
    }
    if (rc != SQLITE_DONE) return Fail(rc, reason, "cannot read its table layout");
    // table_info returns no rows for a missing table rather than an error.
    if (n == 0) {
        reason = "it has no prefs table";
        return Status::Corrupt;
    }
    if (!matches || n != std::size(kColumns)) {
        reason = "its prefs table does not have the columns (key, type, value)";
        return Status::Corrupt;
    }
    return Status::Ok;
}

PrefsDatabase::Status PrefsDatabase::LoadRows(std::string& reason, std::vector<PrefsEntry>& entries) {
    int rc;
    auto s = Compile(db_, "SELECT key, type, value FROM prefs", rc);
    if (rc != SQLITE_OK) return Fail(rc, reason, "cannot read its rows");
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        // SQLite allows NULL in a TEXT primary key and leaves blobs unconverted, so the
        // declaration alone does not guarantee text.
        if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT) {
            reason = std::string("a key is ") + StorageClassName(sqlite3_column_type(s.get(), 0)) + ", not text";
            return Status::Corrupt;
        }
        std::string key = ColumnText(s.get(), 0);
        std::string typeName = ColumnText(s.get(), 1);
        auto type = ParsePrefsType(typeName);
        if (!type) {
            reason = "key '" + key + "' has the unknown type '" + typeName + "'";
            return Status::Corrupt;
        }
        auto value = ReadValue(s.get(), 2, *type);
        if (!value) {
            reason = "key '" + key + "' is typed " + typeName + " but holds " +
                     StorageClassName(sqlite3_column_type(s.get(), 2)) + " that does not fit it";
            return Status::Corrupt;
        }
        entries.push_back({std::move(key), std::move(*value)});
    }
    // The loop also ends on a read error; without this test a partly read table would pass as
    // complete.
    if (rc != SQLITE_DONE) return Fail(rc, reason, "cannot read its rows");
    return Status::Ok;
}

// Stores the whole batch or none of it. If a key occurs twice, the later entry wins, and an empty
// batch commits and returns true.
bool PrefsDatabase::Write(const std::vector<PrefsEntry>& entries, std::string& error) {
    // The message is copied first because the ROLLBACK would replace it. Resetting the statement
    // makes it ready for the next batch.
    auto fail = [&] {
        error = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    for (const PrefsEntry& e : entries) {
        // Keys and text only ever travel as bound parameters, never inside SQL text.
        sqlite3_bind_text64(upsert_, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        // SQLITE_STATIC means SQLite keeps the pointer without copying, so the bound text must
        // stay alive until the step is done.
        sqlite3_bind_text(upsert_, 2, TypeName(TypeOf(e.value)), -1, SQLITE_STATIC);
        if (const auto* i = std::get_if<int32_t>(&e.value))
            sqlite3_bind_int(upsert_, 3, *i);
        else if (const auto* f = std::get_if<float>(&e.value))
            sqlite3_bind_double(upsert_, 3, *f);
        else {
            const auto& text = std::get<std::string>(e.value);
            sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) return fail();
        // A statement must be reset before it can be bound again. Old bindings survive the reset,
        // but each pass overwrites all three.
        sqlite3_reset(upsert_);
    }
    // Drops the pointers into the caller's entries, which may be gone before the next Write.
    sqlite3_clear_bindings(upsert_);
    // Rows count as saved only once the commit succeeds; a failure here undoes the whole batch.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}
