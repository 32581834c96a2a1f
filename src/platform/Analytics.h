#pragma once
// The analytics service, as the game calls it: a stand-in of our own shaped like the real SDK.
// Start-up is asynchronous: check (and fix) the service's dependencies, then take its default
// app instance. Events with parameters are written as JSON lines to analytics.jsonl in the save
// folder (none when the game runs without one).
//
// Threads: the dependency check answers on the service's own thread; game code hands the answer
// to the game thread (GameThread, Device.h) before it touches game state. LogEvent may be called
// from any thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

class AnalyticsApp {
public:
    // `done` runs once, on the analytics thread, with the answer.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // The default instance: created on first use once the check answered Available; nothing
    // before that (or when it answered anything else).
    static std::shared_ptr<AnalyticsApp> DefaultInstance();

    explicit AnalyticsApp(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

struct AnalyticsParameter {
    std::string name;
    std::variant<long long, double, std::string> value;

    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(static_cast<long long>(v)) {}
    AnalyticsParameter(std::string n, long long v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
};

// Event and parameter names: 1 to 40 letters, digits and underscores, starting with a letter;
// text values up to 100 bytes. Anything else is refused with a warning line. Events logged
// before the default instance exists wait for it (up to 100 of them).
class Analytics {
public:
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    static void LogEvent(std::string_view name, std::string_view parameterName, const char* value);
    static void LogEvent(std::string_view name, std::string_view parameterName, int value);
    static void LogEvent(std::string_view name, std::string_view parameterName, long long value);
    static void LogEvent(std::string_view name, std::string_view parameterName, double value);
    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
};
