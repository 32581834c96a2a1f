#pragma once
// A headless engine with the dispatcher, the preferences store, the stand-in ad networks and
// analytics, tuned for tests: short latencies and countdowns, everything served. The device is
// reset around each test (reachability on, system clock).
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdsService.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/device/DeviceServices.h"
#include "platform/Scene.h"
#include "support/EngineFixture.h"

// Short latencies and countdowns, everything served (other fixtures that run the ads use it too).
inline AdSettings TestAdSettings() {
    AdSettings s;
    for (AdNetworkSettings* n : {&s.networkA, &s.networkB}) {
        n->initLatency = 0.1f;
        n->loadLatency = 0.2f;
        n->interstitial = {1.0f, false, -1};
        n->rewarded = {2.0f, true, -1};
    }
    return s;
}

class AdsFixture : public EngineFixture {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override { DeviceServices::Reset(); }
    void TearDown() override {
        Debug::SetSink(nullptr);
        EngineFixture::TearDown();
        DeviceServices::Reset();
    }

    static AdSettings TestSettings() { return TestAdSettings(); }

    void StartAds(std::set<std::string> services = {"prefs", "dispatcher", "ads", "analytics"}) {
        StartEngine(std::move(services));
        ads = AdsService::Current();
        if (ads) ads->settings() = TestSettings();
        analytics = AnalyticsService::Current();
    }

    // Runs frames for `seconds` of unscaled time.
    void Run(float seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) engine->Step(kFrame);
    }

    // Builds one object from JSON the way a scene file would, so its fields are set before Awake.
    GameObject* Spawn(const std::string& json) {
        auto prefab = std::make_shared<Prefab>();
        prefab->assetPath = "test/object.json";
        prefab->root = Json::parse(json);
        return Instantiate(*prefab);
    }

    // Records which thread wrote each log line containing `fragment`.
    struct ThreadTrace {
        std::mutex mutex;
        std::vector<std::pair<std::string, std::thread::id>> lines;
        std::vector<std::thread::id> Of(const std::string& fragment) {
            std::lock_guard lock(mutex);
            std::vector<std::thread::id> out;
            for (auto& [text, id] : lines)
                if (text.find(fragment) != std::string::npos) out.push_back(id);
            return out;
        }
    };
    void TraceLogThreads(ThreadTrace& trace) {
        Debug::SetSink([&trace](const LogLine& l) {
            std::lock_guard lock(trace.mutex);
            trace.lines.emplace_back(l.text, std::this_thread::get_id());
        });
    }

    AdsService* ads = nullptr;
    AnalyticsService* analytics = nullptr;
};
