#pragma once
// Plain diagnostic lines: plain, warning and error. They go to stderr (and the --log file);
// tests capture them through Debug::Capture.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Log, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Routes every line to `sink` as well as to the usual outputs; pass nullptr to stop.
    using Sink = std::function<void(const LogLine&)>;
    static void SetSink(Sink sink);
    // Also appends every line to this file (empty path closes it). Once the file holds maxBytes
    // it is renamed "<path>.1" (replacing an older one) and a new file starts: the log never
    // takes more than about twice that. 0 lets it grow.
    static constexpr uint64_t kLogFileLimit = 1u << 20;
    static bool SetLogFile(const std::string& path, uint64_t maxBytes = kLogFileLimit);
    // Lines below this level are not printed to stderr (they still reach the sink and the file).
    static void SetQuiet(bool quiet);
    // Nothing reaches standard error (the file, sink and captures still get every line): for
    // the fuzzers, whose every refused input would otherwise print its message.
    static void SetSilent(bool silent);
};

// Collects every line written while it lives; the tests' window on the log.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
};
