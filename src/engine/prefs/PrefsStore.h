#pragma once
// The player's preferences: an in-memory map that answers every read, backed by one SQLite
// file. Writes mark keys dirty; Flush() writes all dirty keys in one durable transaction.
// Usable without an Engine (the command-line tool and tests open stores directly); the static
// Prefs API talks to the current store.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefsValue.h"

class PrefsDatabase;

class PrefsStore {
public:
    // Opens the store kept in the file `path`, creating its folder and the file when missing.
    // Never fails: a corrupt file is moved aside (kept as `path`.corrupt-YYYYMMDD-HHMMSS) and a
    // fresh file started; a file from a newer build, or a folder that cannot be written, leaves
    // the disk untouched and gives a memory-only store. Each case logs a warning.
    static std::unique_ptr<PrefsStore> Open(const std::string& path);
    static std::unique_ptr<PrefsStore> OpenInMemory();
    ~PrefsStore();   // flushes, and stops being current
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key stored with another type reads as the default, with one warning per key.
    int GetInt(std::string_view key, int defaultValue);
    float GetFloat(std::string_view key, float defaultValue);
    std::string GetString(std::string_view key, std::string_view defaultValue);
    bool HasKey(std::string_view key) const;
    std::optional<PrefsValue> Find(std::string_view key) const;
    std::vector<PrefsEntry> List() const;   // sorted by key, bytewise

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);   // NaN is refused with a warning
    void SetString(std::string_view key, std::string_view value);
    void Set(std::string_view key, PrefsValue value);

    // Writes every dirty key now. False (with one warning per distinct failure) when the
    // write failed; the keys stay dirty and the next flush tries again.
    bool Flush();
    bool HasUnsaved() const;
    // Why changes do not reach the disk: the store could not be opened there (it is kept in
    // memory) or the last flush failed; empty while they do.
    std::string SaveProblem() const;
    // Changes of this session would be lost if it ended now: unsaved writes to the file, or any
    // write to a store that was meant for a file but is kept in memory.
    bool LosesChanges() const;
    bool IsOnDisk() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }   // empty for OpenInMemory()

    // The store the static Prefs API uses. Without one, Current() is a process-wide
    // memory-only store, so game code never has to check.
    static void SetCurrent(PrefsStore* store);
    static PrefsStore& Current();

private:
    PrefsStore() = default;
    void Attach(const std::string& path);
    void Unsaveable(const std::string& warning);   // logs it; a memory-only one is the save problem
    template <class T> std::optional<T> Read(std::string_view key, PrefsType wanted);

    std::string path_;
    std::unique_ptr<PrefsDatabase> db_;
    std::map<std::string, PrefsValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    std::set<std::string, std::less<>> warnedKeys_;
    std::string lastFlushError_;
    std::string attachProblem_;   // why a store meant for a file is in memory only
    bool changed_ = false;        // a value was set since the store opened
    // Ad and analytics callbacks may grant rewards from their own threads.
    mutable std::mutex mutex_;

    static std::atomic<PrefsStore*> current_;
};
