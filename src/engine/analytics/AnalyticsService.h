#pragma once
// The stand-in analytics service (service "analytics"): answers the dependency check on its own
// thread after a short delay, keeps the default app instance, and writes every logged event as
// one JSON line to <dataDir>/analytics.jsonl (nowhere when the data dir is empty; tests read
// WrittenLines() either way).
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/device/SdkWorker.h"
#include "platform/Analytics.h"

struct AnalyticsSettings {
    DependencyStatus dependencyStatus = DependencyStatus::Available;   // what the check answers
    float checkLatency = 0.1f;    // the check's duration [s, unscaled, >= 0]
    size_t maxHeldEvents = 100;   // events kept while no default instance exists [>= 0]
};

class AnalyticsService final : public EngineService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    AnalyticsService(std::string dataDir, AnalyticsSettings settings = {});
    ~AnalyticsService() override;
    static AnalyticsService* Current();

    const char* Name() const override { return "analytics"; }
    void EndFrame() override;
    void Shutdown() override;

    // --- Tests and tools.
    AnalyticsSettings& settings() { return settings_; }
    std::string filePath() const;                 // empty when there is no data dir
    std::vector<std::string> WrittenLines() const;   // every line written in this run
    size_t heldEvents() const;
    void WaitForCallbacks() { worker_.WaitIdle(); }
    std::thread::id threadId() const { return worker_.threadId(); }

    // --- For the SDK classes.
    void CheckAndFix(std::function<void(DependencyStatus)> done);
    std::shared_ptr<AnalyticsApp> DefaultInstance();
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

private:
    void WriteLine(const std::string& line);   // mutex held

    std::string dataDir_;
    AnalyticsSettings settings_;
    SdkWorker worker_{"analytics"};
    mutable std::mutex mutex_;
    std::optional<DependencyStatus> answer_;
    std::shared_ptr<AnalyticsApp> app_;
    std::deque<std::string> held_;      // lines waiting for the default instance
    bool warnedHeldFull_ = false;
    std::vector<std::string> written_;
    std::unique_ptr<std::ofstream> file_;
    bool fileFailed_ = false;
    bool stopped_ = false;
};
