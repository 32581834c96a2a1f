#pragma once
// The two advertising networks, as the game calls them. Both are stand-ins of our own, shaped
// like the real SDKs so the game code does not change when a real one is linked: network A
// serves banners, interstitials and rewarded ads; network B serves placements (an interstitial
// placement and "Rewarded_Android"). A shown ad is a full-screen panel with a countdown and a
// close button ("Test Ad" for test ads); a banner is a house-ad strip.
//
// Threads: call these from the game thread. Every callback, event and listener report arrives
// on the network's own thread, as with the real SDKs; game code hands it to the game thread
// (GameThread, Device.h) before it touches game state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AdNetworkA {

// The network's published test units: they always serve an ad labelled "Test Ad".
inline constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
bool IsTestUnit(std::string_view adUnitId);

// Handlers of one ad event. The network raises it from its own thread; adding is thread-safe.
template <class... Args>
class AdEvent {
public:
    AdEvent& operator+=(std::function<void(Args...)> handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
        return *this;
    }
    void Raise(Args... args) const {   // the network's side
        std::vector<std::function<void(Args...)>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& h : snapshot) h(args...);
    }
    int HandlerCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(handlers_.size());
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void(Args...)>> handlers_;
};

// Targeting of one load; every load takes a new one.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdSize {
    int width = 320;   // [dp, > 0]
    int height = 50;   // [dp, > 0]
    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }   // the standard medium rectangle
    static AdSize IABBanner() { return {468, 60}; }
    static AdSize Leaderboard() { return {728, 90}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);

// What an impression earned.
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    int64_t value = 0;          // [micros of the currency]
    std::string currencyCode;   // ISO 4217, "USD"
    PrecisionType precision = PrecisionType::Estimated;
};

// Error codes the network reports.
enum class ErrorCode {
    InternalError = 0,
    InvalidRequest = 1,   // e.g. an empty ad unit
    NetworkError = 2,     // the device is offline
    NoFill = 3,           // no ad to serve
    AdAlreadyUsed = 4,    // a full-screen ad is shown once
    AdNotReady = 5,       // shown before it loaded, or after Destroy
    AdShowing = 6,        // another full-screen ad is on screen
    NotMainThread = 7,    // a call that draws came from another thread
};

struct AdError {
    ErrorCode code = ErrorCode::InternalError;
    std::string message;
    std::string domain = "graveshift.ads.a";
    std::string ToString() const;   // "Code: 3, Message: No fill., Domain: graveshift.ads.a"
};
using LoadAdError = AdError;

// Which ad source answered a load.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;   // "HouseAdapter" for the stand-in's own ads
    std::string ToString() const;
};

// The reward of a rewarded ad, as the network reports it.
struct Reward {
    std::string type;
    double amount = 0;
};

struct InitializationStatus {
    bool ready = true;
    std::string description;
};

class MobileAds {
public:
    // Starts the network; `done` runs on the network's thread once it is ready. Every call gets
    // its own completion.
    static void Initialize(std::function<void(const InitializationStatus&)> done);
};

// A banner on the screen edge. It is created loading, shows once loaded, and stays until
// Destroy(): dropping the handle does not remove it (as with the real SDK).
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    uint32_t id() const { return id_; }
    bool destroyed() const { return destroyed_; }

    AdEvent<> OnBannerAdLoaded;
    AdEvent<LoadAdError> OnBannerAdLoadFailed;
    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;

private:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    uint32_t id_ = 0;   // the banner's entry on the strip; 0 when no ads service runs
    std::atomic<bool> destroyed_{false};
};

// What interstitial and rewarded ads share: shown once, full screen, with these events.
class FullScreenAd {
public:
    // Set by the network when an ad is served.
    struct Served {
        std::string adUnitId;
        ResponseInfo responseInfo;
        bool testAd = false;   // labelled "Test Ad"
    };
    explicit FullScreenAd(Served served) : served_(std::move(served)) {}
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    bool CanShowAd() const { return !shown_ && !destroyed_; }
    // No more events are raised and the ad cannot be shown.
    void Destroy() { destroyed_ = true; }
    ResponseInfo GetResponseInfo() const { return served_.responseInfo; }
    const std::string& adUnitId() const { return served_.adUnitId; }
    bool testAd() const { return served_.testAd; }
    bool destroyed() const { return destroyed_; }

    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<AdError> OnAdFullScreenContentFailed;

protected:
    // Puts the ad on screen as a full-screen panel of `format`; `earned` (rewarded ads) runs once
    // it is watched to the end.
    void ShowFullScreen(std::shared_ptr<FullScreenAd> self, const char* format, std::function<void(Reward)> earned);

    Served served_;
    std::atomic<bool> shown_{false};
    std::atomic<bool> destroyed_{false};
};

class InterstitialAd : public FullScreenAd, public std::enable_shared_from_this<InterstitialAd> {
public:
    // `done` receives the ad, or nothing and the error; on the network's thread.
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;
    static void Load(std::string adUnitId, const AdRequest& request, LoadCallback done);

    using FullScreenAd::FullScreenAd;
    void Show();
};

class RewardedAd : public FullScreenAd, public std::enable_shared_from_this<RewardedAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
    static void Load(std::string adUnitId, const AdRequest& request, LoadCallback done);

    using FullScreenAd::FullScreenAd;
    // `userEarnedReward` runs (on the network's thread) only when the ad is watched to the end;
    // closing it early earns nothing.
    void Show(std::function<void(Reward)> userEarnedReward);
};

} // namespace AdNetworkA

namespace AdNetworkB {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing,
    InternalError, Timeout,
};
enum class ShowCompletionState { Skipped, Completed, Unknown };
const char* ToString(InitializationError e);
const char* ToString(LoadError e);
const char* ToString(ShowError e);
const char* ToString(ShowCompletionState s);

// Listener reports arrive on the network's thread.
class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

// The network keeps the listeners it is given until it has reported to them.
class Advertisement {
public:
    static bool isSupported();     // the running platform can show this network's ads
    static bool isInitialized();
    static void Initialize(std::string gameId, bool testMode, std::shared_ptr<IInitializationListener> listener);
    static void Load(std::string placementId, std::shared_ptr<ILoadListener> listener);
    static void Show(std::string placementId, std::shared_ptr<IShowListener> listener);
};

} // namespace AdNetworkB
