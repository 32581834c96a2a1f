/*
 * Checks, holds and writes analytics events, and answers the dependency check after a delay. An
 * event is validated and turned into a JSON line first; it is then written if the default instance
 * exists, and otherwise held until DefaultInstance creates one, or dropped if the check found the
 * service unavailable. For held events to be written, the check must answer Available and
 * DefaultInstance must then be called. The mutex guards the answer, the instance, the held and
 * written lines and the file, since callbacks run on the worker's thread while the game runs on
 * its own. The static SDK functions at the end only forward to the running service.
 */
#include "engine/analytics/AnalyticsService.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "platform/Debug.h"
#include "platform/Device.h"
#include "platform/Fields.h"
#include "platform/Time.h"

namespace {
AnalyticsService* current = nullptr;

ServiceRegistrar registrar("analytics", 81, [](Engine&, const EngineSettings& s) -> std::unique_ptr<EngineService> {
    return std::make_unique<AnalyticsService>(s.dataDir);
});

// "wave_2" passes; "2wave", "_wave" and an empty name do not. The casts matter because passing a
// negative char to isalpha or isalnum is undefined.
bool IsValidName(std::string_view n) {
    if (n.empty() || n.size() > 40 || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Callers must handle the null result; the error logged here is the only sign of the lost call.
AnalyticsService* ServiceFor(const char* call) {
    AnalyticsService* s = AnalyticsService::Current();
    if (!s) Debug::LogError(std::string("Analytics: ") + call + ": no analytics service is running; the call does nothing");
    return s;
}
} // namespace

const char* ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        // Leaves the switch for the return below, which also names values outside the enum.
        case DependencyStatus::UnavailableOther: break;
    }
    return "UnavailableOther";
}

AnalyticsService::AnalyticsService(std::string dataDir, AnalyticsSettings settings)
    : dataDir_(std::move(dataDir)), settings_(settings) {
    current = this;
}

AnalyticsService::~AnalyticsService() {
    Shutdown();
    // Only the service still registered clears the pointer, so one created later stays reachable.
    if (current == this) current = nullptr;
}

AnalyticsService* AnalyticsService::Current() { return current; }

void AnalyticsService::EndFrame() {
    if (stopped_) return;
    worker_.Tick(Time::realtimeSinceStartup);
    // Waiting here lets callbacks finish within the frame, which keeps headless and lockstep runs
    // repeatable.
    if (Application::isHeadless || SdkWorker::lockstep) worker_.WaitIdle();
}

void AnalyticsService::Shutdown() {
    if (stopped_) return;
    stopped_ = true;
    // Stopped before the lock is taken: a callback on that thread may itself need the mutex,
    // through LogEvent or DefaultInstance.
    worker_.Stop();
    std::lock_guard lock(mutex_);
    if (file_) file_->flush();
    file_.reset();
}

std::string AnalyticsService::filePath() const {
    return dataDir_.empty() ? std::string() : (std::filesystem::path(dataDir_) / kFileName).string();
}

// Returns a copy made under the lock, so the caller can walk it while further events are written.
std::vector<std::string> AnalyticsService::WrittenLines() const {
    std::lock_guard lock(mutex_);
    return written_;
}

size_t AnalyticsService::heldEvents() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

// Works in two steps: the timed action stores the answer during a Tick, then posts `done` to the
// worker's thread. The latency is read now, but the status only when the action runs, so a setting
// changed in between still counts.
void AnalyticsService::CheckAndFix(std::function<void(DependencyStatus)> done) {
    worker_.At(Time::realtimeSinceStartup + std::max(0.0f, settings_.checkLatency), [this, done = std::move(done)] {
        DependencyStatus status = settings_.dependencyStatus;
        {
            // The answer is stored before `done` is posted, so the callback can call
            // DefaultInstance straight away and get the instance. The lock ends with this block
            // and is not held while posting.
            std::lock_guard lock(mutex_);
            answer_ = status;
            if (status != DependencyStatus::Available && !held_.empty()) {
                Debug::LogWarning("analytics: the service is not available (" + std::string(ToString(status)) + "); " +
                                  std::to_string(held_.size()) + " event(s) dropped");
                held_.clear();
            }
        }
        worker_.Post([done, status] {
            if (done) done(status);
        });
    });
}

std::shared_ptr<AnalyticsApp> AnalyticsService::DefaultInstance() {
    std::lock_guard lock(mutex_);
    // An empty answer_ also compares unequal, so the result is null before the check has answered
    // as well as after a failed one.
    if (answer_ != DependencyStatus::Available) return nullptr;
    if (!app_) {
        app_ = std::make_shared<AnalyticsApp>("[DEFAULT]");
        // Held lines go out oldest first under the same lock that set app_, so no newer event can
        // get ahead of them.
        while (!held_.empty()) {
            WriteLine(held_.front());
            held_.pop_front();
        }
    }
    return app_;
}

// One bad parameter refuses the whole event. Validation and formatting need no shared state and
// run before the lock. Limits are inclusive: 25 parameters and texts of 100 bytes pass, 26 and 101
// do not. If a parameter name repeats, the later value replaces the earlier one.
void AnalyticsService::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    auto refuse = [&](const std::string& why) {
        Debug::LogWarning("analytics: event \"" + std::string(name.substr(0, 60)) + "\" refused: " + why);
    };
    if (!IsValidName(name)) return refuse("an event name is 1 to 40 letters, digits or _, starting with a letter");
    if (parameters.size() > 25) return refuse("more than 25 parameters");
    Json params = Json::object();
    for (auto& p : parameters) {
        if (!IsValidName(p.name)) return refuse("parameter name \"" + p.name.substr(0, 60) + "\" is not a valid name");
        if (auto* text = std::get_if<std::string>(&p.value)) {
            if (text->size() > 100) return refuse("parameter \"" + p.name + "\" is longer than 100 bytes");
            params[p.name] = *text;
        } else if (auto* number = std::get_if<double>(&p.value)) {
            // JSON has no form for NaN or infinity.
            if (!std::isfinite(*number)) return refuse("parameter \"" + p.name + "\" is not a finite number");
            params[p.name] = *number;
        } else {
            params[p.name] = std::get<long long>(p.value);
        }
    }
    Json line = Json::object();
    // Stamped at the call, so a held event keeps the time it happened rather than the time it was
    // written.
    line["time"] = DateTime::Now().ToIsoString();
    line["event"] = std::string(name);
    line["params"] = std::move(params);
    std::string text = line.dump();

    std::lock_guard lock(mutex_);
    // The instance is tested first: once it exists, events are written whatever a later check
    // answers.
    if (app_) return WriteLine(text);
    if (answer_.has_value() && *answer_ != DependencyStatus::Available) return;   // the service is unavailable
    // With a limit of 100 the 101st event is dropped and the oldest are kept; a limit of 0 holds
    // none. The warning comes once per service.
    if (held_.size() >= settings_.maxHeldEvents) {
        if (!warnedHeldFull_)
            Debug::LogWarning("analytics: no default instance yet; events beyond " +
                              std::to_string(settings_.maxHeldEvents) + " are dropped");
        warnedHeldFull_ = true;
        return;
    }
    held_.push_back(std::move(text));
}

void AnalyticsService::WriteLine(const std::string& line) {
    // Recorded before any file work, so WrittenLines also has the lines that reach no file.
    written_.push_back(line);
    if (dataDir_.empty() || fileFailed_) return;
    if (!file_) {
        std::error_code ec;
        // The error code overload does not throw; a directory that could not be made shows up as
        // the failed open below.
        std::filesystem::create_directories(dataDir_, ec);
        // Opened on the first write, and in append mode, so lines from earlier runs stay.
        file_ = std::make_unique<std::ofstream>(filePath(), std::ios::app);
        if (!*file_) {
            Debug::LogWarning("analytics: cannot write " + filePath() + "; events are kept in memory only");
            file_.reset();
            // Stops later events from trying the open, and logging the warning, again.
            fileFailed_ = true;
            return;
        }
    }
    *file_ << line << '\n';
    // Flushed per line, so an event does not sit in the stream's buffer if the game ends abruptly.
    file_->flush();
}

// ---------------------------------------------------------------------------------------------
// Analytics.h

void AnalyticsApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Without a running service `done` is not called.
    if (auto* s = ServiceFor("CheckAndFixDependenciesAsync")) s->CheckAndFix(std::move(done));
}

std::shared_ptr<AnalyticsApp> AnalyticsApp::DefaultInstance() {
    auto* s = ServiceFor("DefaultInstance");
    return s ? s->DefaultInstance() : nullptr;
}

void Analytics::LogEvent(std::string_view name) { LogEvent(name, std::vector<AnalyticsParameter>{}); }
void Analytics::LogEvent(std::string_view name, std::string_view p, std::string_view v) {
    LogEvent(name, {AnalyticsParameter(std::string(p), std::string(v))});
}
void Analytics::LogEvent(std::string_view name, std::string_view p, const char* v) {
    // Building a std::string from a null pointer is undefined, so null is logged as an empty text.
    LogEvent(name, {AnalyticsParameter(std::string(p), std::string(v ? v : ""))});
}
void Analytics::LogEvent(std::string_view name, std::string_view p, int v) {
    LogEvent(name, {AnalyticsParameter(std::string(p), v)});
}
void Analytics::LogEvent(std::string_view name, std::string_view p, long long v) {
    LogEvent(name, {AnalyticsParameter(std::string(p), v)});
}
void Analytics::LogEvent(std::string_view name, std::string_view p, double v) {
    LogEvent(name, {AnalyticsParameter(std::string(p), v)});
}
void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (auto* s = ServiceFor("LogEvent")) s->LogEvent(name, parameters);
}
