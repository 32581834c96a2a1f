#pragma once
// The stand-in ad networks' runtime (service "ads"): their settings, their threads and clocks,
// the full-screen ad panel and the banner strip. The SDK classes of platform/Ads.h work through
// it; the ad screen (AdScreen, on its own canvas above the game's) draws overlay() and the
// banners and takes the panel's taps; tests read and steer everything here.
//
// Each frame, at EndFrame: the panel's countdown advances by the frame's unscaled time, timed
// network decisions that are due are taken (on the game thread, so a headless run is
// deterministic) and their callbacks handed to the network's thread. Headless, the service then
// waits for those callbacks to finish, so what they post reaches the next frame.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/BannerDrawState.h"
#include "engine/core/EngineService.h"
#include "engine/device/SdkWorker.h"
#include "platform/Ads.h"
#include "platform/Scene.h"

enum class AdNetworkId { A, B };

// One load request as the network saw it (tests check which units the game asked for).
struct AdRequestRecord {
    AdNetworkId network;
    std::string format;   // "banner", "interstitial", "rewarded", "placement"
    std::string unit;     // ad unit or placement
};

class AdsService final : public EngineService {
public:
    explicit AdsService(AdSettings settings);
    ~AdsService() override;
    static AdsService* Current();   // nullptr when no engine with this service runs

    const char* Name() const override { return "ads"; }
    void EndFrame() override;
    void Shutdown() override;   // stops the networks' threads; nothing is reported after it

    // --- For the UI, tools and tests (game thread).
    AdSettings& settings() { return settings_; }
    AdNetworkSettings& network(AdNetworkId id) { return id == AdNetworkId::A ? settings_.networkA : settings_.networkB; }
    AdOverlay& overlay() { return overlay_; }
    std::vector<BannerDrawState> Banners() const;   // creation order
    // The same without a copy, for the per-frame drawing: f(const BannerDrawState&).
    template <class F>
    void ForEachBanner(F&& f) const {
        for (auto& entry : banners_) f(entry.second);
    }
    // The object that draws the panel and the banners; none until something is shown, or when
    // the engine runs without the "ui" service.
    GameObject* screen() const { return screen_.Get(); }
    const std::vector<AdRequestRecord>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }
    // Blocks until both networks' threads have run every callback handed to them so far.
    void WaitForCallbacks();
    std::thread::id threadOf(AdNetworkId id) const { return worker(id).threadId(); }

    // --- For the SDK classes.
    bool OnGameThread() const { return std::this_thread::get_id() == gameThread_; }
    // Runs `action` on the game thread `delay` seconds of unscaled time from now.
    void After(AdNetworkId id, float delay, std::function<void()> action);
    // Runs `report` on the network's thread (after everything handed to it before).
    void Report(AdNetworkId id, std::function<void()> report);
    // Decides the answer to a load of `unit` now: none means an ad is served.
    std::optional<AdLoadFailure> DrawLoad(AdNetworkId id, const std::string& unit);
    AdNetworkA::ResponseInfo NewResponse();
    void Record(AdNetworkId id, std::string format, std::string unit);

    // Puts the full-screen panel up (false when one is already up) and on the screen.
    bool OpenPanel(AdOverlay::Content content, AdOverlay::Hooks hooks);
    uint32_t AddBanner(BannerDrawState banner);
    BannerDrawState* FindBanner(uint32_t id);
    void RemoveBanner(uint32_t id);

    // Network B's state.
    struct PlacementNetworkState {
        bool initialized = false;
        bool testMode = false;
        std::string gameId;
        std::set<std::string> loaded;   // placements ready to show
    };
    PlacementNetworkState& networkB() { return networkB_; }

    // The panel for an ad of `format` ("interstitial" / "rewarded") of network `id`.
    AdOverlay::Content OverlayContent(AdNetworkId id, const std::string& format, bool testAd) const;

private:
    SdkWorker& worker(AdNetworkId id) { return id == AdNetworkId::A ? workerA_ : workerB_; }
    const SdkWorker& worker(AdNetworkId id) const { return id == AdNetworkId::A ? workerA_ : workerB_; }
    double Draw01();
    void EnsureScreen();

    AdSettings settings_;
    std::mt19937 rng_;
    SdkWorker workerA_{"ads-a"};
    SdkWorker workerB_{"ads-b"};
    AdOverlay overlay_;
    std::map<uint32_t, BannerDrawState> banners_;
    uint32_t nextBanner_ = 1;
    uint64_t nextResponse_ = 1;
    std::vector<AdRequestRecord> requests_;
    PlacementNetworkState networkB_;
    std::thread::id gameThread_;
    bool stopped_ = false;
    Ref<GameObject> screen_;
};
