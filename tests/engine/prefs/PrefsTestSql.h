#pragma once
// Direct SQLite access for tests: builds files in given states and looks at what the store
// wrote, without going through the code under test.
#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace prefstest {

// `keepWal` leaves the WAL beside the file on close, as a crash would.
inline void ExecSql(const std::string& file, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(file.c_str(), &db);
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    std::string error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("test SQL failed: " + error);
}

// The first column of the first row as text; nullopt when there is no row.
inline std::optional<std::string> QuerySql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::optional<std::string> result;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        result = text ? std::string(text) : std::string("NULL");
    }
    std::string error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error("test query failed: " + error);
    return result;
}

} // namespace prefstest
