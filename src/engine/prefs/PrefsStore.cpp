/*
 * Serves preferences from a map in memory that is filled once from the SQLite file at opening;
 * afterwards the file is only written. Set changes the map and marks the key dirty, and Flush
 * writes the dirty keys as one batch, keeping them marked until a write succeeds. When the file
 * cannot be used the same calls work without a database, and SaveProblem tells why. One mutex
 * guards the values, the dirty keys and the problem texts once Open has handed the store out, and
 * warnings from reads, sets and flushes are logged outside it.
 */
#include "engine/prefs/PrefsStore.h"

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/prefs/PrefsDatabase.h"
#include "platform/Debug.h"

namespace fs = std::filesystem;

std::atomic<PrefsStore*> PrefsStore::current_{nullptr};

namespace {
// Also a marker: Unsaveable searches a warning for this text to tell a lost database from a mere
// notice, so messages must append it unchanged.
const char* const kMemoryOnly = "; progress is kept in memory only this session";

// SQLite finds a database's journals by appending these to its name, so they move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Local time to the second. Two calls within one second give the same text, which is why MoveAside
// still looks for a free name.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// True also when the answer is unknown: a name in doubt is never used as a rename target.
bool Exists(const std::string& p) {
    // symlink_status does not follow links, so a dangling link counts as existing too.
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// A free main name is not enough: an old journal beside it would be taken for the moved database's
// own.
bool NameTaken(const std::string& p) {
    if (Exists(p)) return true;
    for (const char* c : kCompanions)
        if (Exists(p + c)) return true;
    return false;
}

// Renames the file and its journals to an unused `path`.corrupt-STAMP name, so the moved set
// still opens as one database. Returns the new name of the main file.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    // The first try has no number; if it is taken the next ones end in -2, -3 and so on.
    for (int n = 2; NameTaken(target); ++n) target = base + "-" + std::to_string(n);

    // Renames done so far, kept so that they can be undone.
    std::vector<std::pair<std::string, std::string>> moved;
    auto move = [&](const std::string& from, const std::string& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            error = "'" + from + "': " + ec.message();
            return false;
        }
        moved.emplace_back(from, to);
        return true;
    };
    // The main file goes first; if that fails nothing has moved and there is nothing to undo.
    if (!move(path, target)) return std::nullopt;
    for (const char* c : kCompanions) {
        // Absent companions are skipped, so the code below runs only after a failed rename.
        if (!Exists(path + c) || move(path + c, target + c)) continue;
        // A journal left beside a fresh file could be replayed into it: put everything back.
        for (auto& [from, to] : moved) {
            // A separate error code, so `error` keeps the failure that started the undo.
            std::error_code ec;
            fs::rename(to, from, ec);
        }
        return std::nullopt;
    }
    return target;
}
} // namespace

// Never returns null: if attaching fails, the caller gets a working store without a database.
std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
    if (path.empty()) return OpenInMemory();
    std::unique_ptr<PrefsStore> store(new PrefsStore);
    store->path_ = path;
    store->Attach(path);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() { return std::unique_ptr<PrefsStore>(new PrefsStore); }

// Logs every warning, but keeps only those carrying kMemoryOnly as the problem SaveProblem
// reports. Warnings must start with "prefs: ", since that many characters are cut off. The notice
// about a file moved aside lacks the marker, because a fresh store may still save.
void PrefsStore::Unsaveable(const std::string& warning) {
    Debug::LogWarning(warning);
    if (warning.find(kMemoryOnly) != std::string::npos) attachProblem_ = warning.substr(std::string("prefs: ").size());
}

void PrefsStore::Attach(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    // A bare file name has an empty parent, and create_directories needs a real path.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Unsaveable("prefs: cannot create the save folder '" + dir.string() + "' (" + ec.message() + ")" +
                          kMemoryOnly);
        return;
    }
    // create_directories also succeeds for a folder that already exists, which may still be
    // write-protected.
    if (access(dir.c_str(), W_OK) != 0) {
        Unsaveable("prefs: the save folder '" + dir.string() + "' is not writable" + kMemoryOnly);
        return;
    }

    auto opened = PrefsDatabase::Open(path);
    if (opened.status == PrefsDatabase::Status::Corrupt) {
        std::string moveError;
        auto aside = MoveAside(path, moveError);
        if (!aside) {
            Unsaveable("prefs: '" + path + "' is unreadable (" + opened.reason +
                              ") and could not be moved aside (" + moveError + "); it was left as it is" +
                              kMemoryOnly);
            return;
        }
        Unsaveable("prefs: '" + path + "' is unreadable (" + opened.reason + "); it was kept as '" + *aside +
                          "' and a fresh store was started");
        // The old file is out of the way, so this starts a new one. Its status takes the same
        // switch; a second Corrupt lands in the default branch and nothing is moved again.
        opened = PrefsDatabase::Open(path);
    }
    switch (opened.status) {
        case PrefsDatabase::Status::Ok:
            db_ = std::move(opened.db);
            // SQLite opens a write-protected file for reading without a word; the player must
            // hear at once that nothing will be kept, not after a first failed save.
            if (access(path.c_str(), W_OK) != 0) {
                attachProblem_ = "'" + path + "' is read-only; changes of this session cannot be saved";
                Debug::LogWarning("prefs: " + attachProblem_);
            }
            // Filled directly rather than through Set, so loaded rows are not marked dirty. No
            // lock is needed because Open has not returned the store yet.
            for (auto& e : opened.entries) values_.insert_or_assign(std::move(e.key), std::move(e.value));
            return;
        case PrefsDatabase::Status::Newer:
            Unsaveable("prefs: '" + path + "' comes from a newer version of the game (" + opened.reason +
                              "); it is left untouched" + kMemoryOnly);
            return;
        default:
            Unsaveable("prefs: cannot use '" + path + "' (" + opened.reason + ")" + kMemoryOnly);
            return;
    }
}

PrefsStore::~PrefsStore() {
    // The exchange clears current_ only if it still points here, so a store made current later
    // keeps its place. It overwrites its first argument on a mismatch, hence the local copy.
    PrefsStore* self = this;
    current_.compare_exchange_strong(self, nullptr);
    Flush();
}

void PrefsStore::SetCurrent(PrefsStore* store) { current_.store(store); }

PrefsStore& PrefsStore::Current() {
    // Without a current store, calls land in a memory-only fallback. Its values are not carried
    // over when SetCurrent is called later.
    if (PrefsStore* s = current_.load()) return *s;
    // Never destroyed: game code may still write while statics are torn down at exit.
    static PrefsStore* const fallback = new PrefsStore;
    return *fallback;
}

// A value of another type counts as absent and is not converted: after SetInt("k", 5),
// GetFloat("k", 1.0f) returns 1.0f. The message is built under the lock because it needs the
// entry.
template <class T>
std::optional<T> PrefsStore::Read(std::string_view key, PrefsType wanted) {
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        if (warnedKeys_.emplace(key).second)
            warning = "prefs: key '" + std::string(key) + "' holds " + TypeName(TypeOf(it->second)) +
                      " but was read as " + TypeName(wanted) + "; the default is used (reported once per key)";
    }
    // Logged outside the lock: a log sink may read preferences itself.
    if (!warning.empty()) Debug::LogWarning(warning);
    return std::nullopt;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
    return Read<int32_t>(key, PrefsType::Int).value_or(defaultValue);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, PrefsType::Float).value_or(defaultValue);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (auto v = Read<std::string>(key, PrefsType::String)) return std::move(*v);
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

std::optional<PrefsValue> PrefsStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// Returns copies, so the caller can walk them without holding the lock.
std::vector<PrefsEntry> PrefsStore::List() const {
    std::lock_guard lock(mutex_);
    std::vector<PrefsEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

void PrefsStore::SetInt(std::string_view key, int value) { Set(key, PrefsValue(static_cast<int32_t>(value))); }
void PrefsStore::SetFloat(std::string_view key, float value) { Set(key, PrefsValue(value)); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Set(key, PrefsValue(std::string(value))); }

// All setters end here. A value of a different type replaces the old one along with its type.
void PrefsStore::Set(std::string_view key, PrefsValue value) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // SQLite stores NaN as NULL, so it would not survive a restart.
        Debug::LogWarning("prefs: key '" + std::string(key) + "' was set to NaN, which cannot be stored; ignored");
        return;
    }
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), std::move(value)).first;
    else if (SamePrefsValue(it->second, value))
        return;   // games often rewrite the same value every frame: no disk write for that
    else
        it->second = std::move(value);
    // Only the key is kept, so three changes between flushes cost one row with the last value.
    // Without a database nothing becomes dirty.
    if (db_ && !dirty_.contains(key)) dirty_.emplace(key);
    // Set even in memory-only mode, where LosesChanges has no dirty keys to go by.
    changed_ = true;
}

bool PrefsStore::Flush() {
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        // Also the way out for memory-only stores: dirty_ fills only when db_ is set, so db_ is
        // valid below.
        if (dirty_.empty()) return true;
        std::vector<PrefsEntry> batch;
        batch.reserve(dirty_.size());
        // The find always succeeds, because a key enters dirty_ after its value and values_ is
        // never erased from. The lock is held through the write, so no change can slip in between
        // this copy and the clear.
        for (const auto& key : dirty_) batch.push_back({key, values_.find(key)->second});
        std::string error;
        if (db_->Write(batch, error)) {
            dirty_.clear();
            lastFlushError_.clear();
            return true;
        }
        // The service retries every 2 s; one line per distinct failure keeps the log readable.
        if (error != lastFlushError_)
            warning = "prefs: saving to '" + path_ + "' failed (" + error + "); " + std::to_string(batch.size()) +
                      " changed key(s) stay unsaved and are retried";
        lastFlushError_ = std::move(error);
    }
    if (!warning.empty()) Debug::LogWarning(warning);
    return false;
}

std::string PrefsStore::SaveProblem() const {
    std::lock_guard lock(mutex_);
    // A problem from opening lasts for the store's life and comes first; a flush error disappears
    // with the next successful write.
    if (!attachProblem_.empty()) return attachProblem_;
    if (!lastFlushError_.empty()) return "saving to '" + path_ + "' failed (" + lastFlushError_ + ")";
    return {};
}

bool PrefsStore::LosesChanges() const {
    std::lock_guard lock(mutex_);
    // With a database, unsaved keys count. Without one, changes count as lost only if opening
    // failed; a store from OpenInMemory has no attachProblem_ and gives false.
    return db_ ? !dirty_.empty() : !attachProblem_.empty() && changed_;
}

bool PrefsStore::HasUnsaved() const {
    std::lock_guard lock(mutex_);
    return !dirty_.empty();
}
