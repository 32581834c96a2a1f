/*
 * Runs the game's advertisements from two networks: banners and an interstitial from network A,
 * and two full-screen placements from network B. Start initialises both; A's completion callback
 * loads the first interstitial, and closing one, or failing to open it, loads the next. Reports
 * from both networks are posted to the game thread before they touch the manager or AdPause.
 * Full-screen ads are reported to AdPause when they open and when they close or fail, under one
 * name per ad, and that is what stops and resumes the game.
 */
#include "game/ads/AdsManager1.h"

#include "game/ads/AdPause.h"
#include "platform/Device.h"

// Set by the first copy to wake; Awake compares later copies against it.
Ref<AdsManager1> AdsManager1::instance;

namespace {
// Network A calls back on its own thread: this runs the handler on the game thread, and only
// while the manager still exists.
template <class F>
auto OnGame(Ref<AdsManager1> self, F f) {
    // The arguments are captured by value, because the network's own objects may be gone when the
    // posted call runs. The parameter pack lets one wrapper fit every event: OnAdClicked passes no
    // arguments, while the interstitial load passes an ad and an error.
    return [self, f](auto&&... args) {
        GameThread::PostTo(self, [f, args...](AdsManager1& m) { f(m, args...); });
    };
}
} // namespace

// Network B's listener interfaces, forwarding every report to the manager on the game thread.
class AdsManager1Listener final : public AdNetworkB::IInitializationListener,
                                  public AdNetworkB::ILoadListener,
                                  public AdNetworkB::IShowListener {
public:
    explicit AdsManager1Listener(Ref<AdsManager1> m) : manager(m) {}
    void OnInitializationComplete() override {
        GameThread::PostTo(manager, [](AdsManager1& m) { m.OnInitializationComplete(); });
    }
    void OnInitializationFailed(AdNetworkB::InitializationError e, const std::string& message) override {
        GameThread::PostTo(manager, [e, message](AdsManager1& m) { m.OnInitializationFailed(e, message); });
    }
    // The placement id arrives as a reference, so the posted lambda takes its own copy; the other
    // reports do the same with their strings.
    void OnAdLoaded(const std::string& p) override {
        GameThread::PostTo(manager, [p](AdsManager1& m) { m.OnAdLoaded(p); });
    }
    void OnAdFailedToLoad(const std::string& p, AdNetworkB::LoadError e, const std::string& message) override {
        GameThread::PostTo(manager, [p, e, message](AdsManager1& m) { m.OnAdFailedToLoad(p, e, message); });
    }
    void OnShowFailure(const std::string& p, AdNetworkB::ShowError e, const std::string& message) override {
        GameThread::PostTo(manager, [p, e, message](AdsManager1& m) { m.OnShowFailure(p, e, message); });
    }
    void OnShowStart(const std::string& p) override {
        GameThread::PostTo(manager, [p](AdsManager1& m) { m.OnShowStart(p); });
    }
    void OnShowClick(const std::string& p) override {
        GameThread::PostTo(manager, [p](AdsManager1& m) { m.OnShowClick(p); });
    }
    void OnShowComplete(const std::string& p, AdNetworkB::ShowCompletionState s) override {
        GameThread::PostTo(manager, [p, s](AdsManager1& m) { m.OnShowComplete(p, s); });
    }

private:
    Ref<AdsManager1> manager;
};

void AdsManager1::Awake() {
    // An empty instance is taken over, and the same object waking again passes; a different object
    // gives way before it makes a listener or marks itself to persist.
    if (instance && instance.Get() != this) {
        Destroy(this);   // a later copy arriving with another scene
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
    // Must exist before Start, which hands it to network B; the later loads and shows pass the
    // same listener.
    listener_ = std::make_shared<AdsManager1Listener>(Ref<AdsManager1>(this));
}

void AdsManager1::Start() {
    if (!Device::IsNetworkReachable()) {
        // Nothing is started, and nothing retries later in this run.
        Debug::Log("Network Not Avaliable");
        return;
    }
    // The first interstitial is requested from the completion callback, so the load never precedes
    // initialisation. The status is not examined: the load is requested whatever it says.
    AdNetworkA::MobileAds::Initialize(
        OnGame(Ref<AdsManager1>(this), [](AdsManager1& m, const AdNetworkA::InitializationStatus&) {
            m.LoadInterstitialAd();
        }));
    if (bShowBannerAtStart) RequestBanner();
    // The support check only decides the log line; Initialize is called either way.
    if (AdNetworkB::Advertisement::isSupported()) Debug::Log(Device::platformName() + " platform is supported");
    AdNetworkB::Advertisement::Initialize(VantaAdId, showTestAds, listener_);
}

// ---------------------------------------------------------------------------------------------
// Banners.

void AdsManager1::RequestBanner() {
    // Offline or with banners switched off, this returns before the Invoke below, so network B's
    // load is not scheduled either.
    if (!Device::IsNetworkReachable() || !bHasBanner) return;
    const std::string& unit = showTestAds ? testBannerAdId : BannerAdId;
    bannerView = AdNetworkA::BannerView::Create(unit, AdNetworkA::AdSize::IABBanner(), AdNetworkA::AdPosition::Top);
    // Each banner request also schedules a network B load, after a delay of 2. The method is found
    // by its name, so renaming LoadNonRewardedAd means changing this string too. It checks the
    // network again when it runs.
    Invoke("LoadNonRewardedAd", 2);
    bannerView->LoadAd(AdNetworkA::AdRequest{});
}

void AdsManager1::ShowBanner() {
    if (Device::IsNetworkReachable()) RequestBanner();
}

void AdsManager1::CloseBanner() {
    if (Device::IsNetworkReachable() && bannerView) bannerView->Destroy();
}

// Unlike RequestBanner, this schedules no network B load.
void AdsManager1::RequestBigBanner() {
    if (!Device::IsNetworkReachable() || !bHasBanner) return;
    const std::string& unit = showTestAds ? testBannerAdId : BigBannerAdId;
    // A previous pause banner is not destroyed here: CloseBigBanner does that.
    bigBannerView = AdNetworkA::BannerView::Create(unit, AdNetworkA::AdSize::MediumRectangle(),
                                                   AdNetworkA::AdPosition::BottomLeft);
    bigBannerView->LoadAd(AdNetworkA::AdRequest{});
}

void AdsManager1::ShowBigBanner() {
    if (Device::IsNetworkReachable()) RequestBigBanner();
}

void AdsManager1::CloseBigBanner() {
    if (Device::IsNetworkReachable() && bigBannerView) bigBannerView->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Network A's interstitial.

void AdsManager1::LoadInterstitialAd() {
    // The old ad goes before the new one is requested, so until OnInterstitialLoaded stores the
    // replacement, ShowInterstitialAd finds nothing and only logs an error.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    const std::string& unit = showTestAds ? testInterstitialAdId : InterstitialAdId;
    Debug::Log("Loading the interstitial ad.");
    AdNetworkA::InterstitialAd::Load(
        unit, AdNetworkA::AdRequest{},
        OnGame(Ref<AdsManager1>(this), [](AdsManager1& m, std::shared_ptr<AdNetworkA::InterstitialAd> ad,
                                          std::optional<AdNetworkA::LoadAdError> error) {
            m.OnInterstitialLoaded(ad, error);
        }));
}

void AdsManager1::OnInterstitialLoaded(std::shared_ptr<AdNetworkA::InterstitialAd> ad,
                                       std::optional<AdNetworkA::LoadAdError> error) {
    // A missing ad counts as a failure even without an error, so the message covers both cases.
    // _interstitialAd is left untouched.
    if (error || !ad) {
        // A failed load is not retried.
        Debug::LogError("interstitial ad failed to load an ad with error : " +
                        (error ? error->ToString() : std::string("no ad was returned")));
        return;
    }
    Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
    _interstitialAd = ad;
    // Every load brings a new ad object, so the handlers are attached again for each one.
    RegisterEventHandlers(*ad);
}

void AdsManager1::RegisterEventHandlers(AdNetworkA::InterstitialAd& ad) {
    Ref<AdsManager1> self(this);
    ad.OnAdPaid += OnGame(self, [](AdsManager1&, AdNetworkA::AdValue v) {
        Debug::Log("Interstitial ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    ad.OnAdImpressionRecorded += OnGame(self, [](AdsManager1&) { Debug::Log("Interstitial ad recorded an impression."); });
    ad.OnAdClicked += OnGame(self, [](AdsManager1&) { Debug::Log("Interstitial ad was clicked."); });
    ad.OnAdFullScreenContentOpened += OnGame(self, [](AdsManager1&) {
        Debug::Log("Interstitial ad full screen content opened.");
        AdPause::Opened("A.interstitial");
    });
    // The pause is released first, then the ad just closed is destroyed and its successor
    // requested. If a network B ad is still open, AdPause keeps the game stopped: two names less
    // one leaves one.
    ad.OnAdFullScreenContentClosed += OnGame(self, [](AdsManager1& m) {
        Debug::Log("Interstitial ad full screen content closed.");
        AdPause::Closed("A.interstitial");
        m.LoadInterstitialAd();
    });
    // If the ad never opened, its name is not in AdPause's set and Closed changes nothing; the
    // load still replaces the ad.
    ad.OnAdFullScreenContentFailed += OnGame(self, [](AdsManager1& m, AdNetworkA::AdError e) {
        Debug::LogError("Interstitial ad failed to open full screen content with error : " + e.ToString());
        AdPause::Closed("A.interstitial");
        m.LoadInterstitialAd();
    });
}

// Needs no network check, since the ad is already loaded. The game is not paused here but when the
// opened event arrives, so a caller that sets the time scale to 1 right after this call has 1
// saved and restored.
void AdsManager1::ShowInterstitialAd() {
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        Debug::Log("Showing interstitial ad.");
        _interstitialAd->Show();
    } else {
        Debug::LogError("Interstitial ad is not ready yet.");
    }
}

// ---------------------------------------------------------------------------------------------
// Network B.

void AdsManager1::ShowVanta() {
    // Does not wait for a load to finish; the outcome comes back through the listener.
    if (Device::IsNetworkReachable()) AdNetworkB::Advertisement::Show(VantaInterstitialPlacement, listener_);
}

void AdsManager1::LoadNonRewardedAd() {
    if (Device::IsNetworkReachable()) AdNetworkB::Advertisement::Load(VantaInterstitialPlacement, listener_);
}

// The game grants nothing for this placement.
void AdsManager1::LoadRewardedAd() {
    if (Device::IsNetworkReachable()) AdNetworkB::Advertisement::Load(kRewardedPlacement, listener_);
}

void AdsManager1::ShowRewardedAd() {
    if (Device::IsNetworkReachable()) AdNetworkB::Advertisement::Show(kRewardedPlacement, listener_);
}

// Starts no load, unlike network A's completion callback.
void AdsManager1::OnInitializationComplete() { Debug::Log("Init Success"); }

void AdsManager1::OnInitializationFailed(AdNetworkB::InitializationError error, const std::string& message) {
    Debug::Log(std::string("Init Failed: [") + AdNetworkB::ToString(error) + "]: " + message);
}

void AdsManager1::OnAdLoaded(const std::string& placementId) { Debug::Log("Load Success: " + placementId); }

void AdsManager1::OnAdFailedToLoad(const std::string& placementId, AdNetworkB::LoadError error,
                                   const std::string& message) {
    Debug::Log(std::string("Load Failed: [") + AdNetworkB::ToString(error) + ":" + placementId + "] " + message);
}

// Also ends the pause if the ad had already started; for one that never started, Closed finds no
// such name and does nothing.
void AdsManager1::OnShowFailure(const std::string& placementId, AdNetworkB::ShowError error, const std::string& message) {
    Debug::Log(std::string("Show Failed: [") + AdNetworkB::ToString(error) + "]: " + message + " (" + placementId + ")");
    AdPause::Closed("B." + placementId);
}

void AdsManager1::OnShowStart(const std::string& placementId) {
    Debug::Log("Show Start: " + placementId);
    // OnShowFailure and OnShowComplete must build exactly this name, or the entry would stay in
    // AdPause's set and time would stay at 0. The placement in it keeps the two network B ads
    // apart.
    AdPause::Opened("B." + placementId);
}
void AdsManager1::OnShowClick(const std::string& placementId) { Debug::Log("Show Click: " + placementId); }

// The completion state is only logged: the game resumes whatever it is.
void AdsManager1::OnShowComplete(const std::string& placementId, AdNetworkB::ShowCompletionState state) {
    Debug::Log(std::string("Show Complete: [") + AdNetworkB::ToString(state) + "] " + placementId);
    AdPause::Closed("B." + placementId);
}
