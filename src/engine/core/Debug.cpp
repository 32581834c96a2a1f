#include "platform/Debug.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace {
struct LogState {
    std::mutex mutex;   // ad and analytics callbacks may log from their worker threads
    Debug::Sink sink;
    std::vector<LogCapture*> captures;
    std::unique_ptr<std::ofstream> file;
    std::string filePath;
    uint64_t fileBytes = 0;    // the open file's size
    uint64_t fileLimit = 0;    // past this the file becomes "<path>.1" and a new one starts
    bool quiet = false;
    bool silent = false;
};
LogState& State() {
    static LogState s;
    return s;
}
// Moves a full log aside as "<path>.1" (replacing the one before) and opens a fresh file, so a
// save folder keeps at most two files of the limit's size however long the game runs.
bool OpenLogFile(LogState& s, bool rotate) {
    s.file.reset();
    std::error_code ec;
    if (rotate) {
        std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
        if (ec) std::filesystem::remove(s.filePath, ec);   // cannot move it: start it again rather than grow it
    }
    auto f = std::make_unique<std::ofstream>(s.filePath, rotate ? std::ios::trunc : std::ios::app);
    if (!*f) return false;
    auto size = std::filesystem::file_size(s.filePath, ec);
    s.fileBytes = ec ? 0 : size;
    s.file = std::move(f);
    return true;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}
} // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogLine line{level, std::string(text)};
    if (!s.silent && (!s.quiet || level != LogLevel::Log)) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        std::string_view prefix = Prefix(level);
        *s.file << prefix << text << '\n';
        s.file->flush();
        s.fileBytes += prefix.size() + text.size() + 1;
        if (s.fileLimit > 0 && s.fileBytes >= s.fileLimit && !OpenLogFile(s, true)) s.file.reset();
    }
    if (s.sink) s.sink(line);
    for (auto* c : s.captures) const_cast<std::vector<LogLine>&>(c->Lines()).push_back(line);
}

void Debug::SetSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

bool Debug::SetLogFile(const std::string& path, uint64_t maxBytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    s.filePath = path;
    s.fileLimit = maxBytes;
    if (path.empty()) return true;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A file left full by the last run is moved aside before this run writes.
    return OpenLogFile(s, maxBytes > 0 && !ec && size >= maxBytes);
}

void Debug::SetQuiet(bool quiet) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void Debug::SetSilent(bool silent) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.silent = silent;
}

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& l : lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}
