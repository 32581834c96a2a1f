#pragma once
// The SQLite file under a PrefsStore: opens and checks it, brings its schema up to date, reads
// every row once and writes batches of changed keys. It never renames or deletes files; what to
// do with a file it refuses is the store's decision.
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PrefsValue.h"

struct sqlite3;
struct sqlite3_stmt;

class PrefsDatabase {
public:
    static constexpr int kSchemaVersion = 1;   // PRAGMA user_version this build writes

    enum class Status {
        Ok,         // open, current schema, rows loaded
        Corrupt,    // not a database, damaged, or not shaped like a preferences file
        Newer,      // written by a newer build: must not be touched
        Unusable,   // the file or folder cannot be used (permissions, I/O): nothing is wrong with it
    };
    struct Opened {
        Status status = Status::Unusable;
        std::string reason;                 // why, when not Ok
        std::unique_ptr<PrefsDatabase> db;  // set when Ok
        std::vector<PrefsEntry> entries;    // every stored key, when Ok
    };

    // Nothing in the file changes before it has passed every check, so a refused file keeps
    // its bytes.
    static Opened Open(const std::string& path);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Upserts all entries in one transaction, durable when it returns true. On false nothing
    // was written and `error` says why.
    bool Write(const std::vector<PrefsEntry>& entries, std::string& error);

private:
    explicit PrefsDatabase(sqlite3* db) : db_(db) {}
    Status Check(std::string& reason, std::vector<PrefsEntry>& entries);
    Status MigrateAndLoad(int fromVersion, std::string& reason, std::vector<PrefsEntry>& entries);
    Status CheckShape(std::string& reason);
    Status LoadRows(std::string& reason, std::vector<PrefsEntry>& entries);
    Status Fail(int rc, std::string& reason, const std::string& what);

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
};
