#pragma once
// The application-wide ad manager: created by the first scene that holds it, kept across scene
// loads, reached through AdsManager1::instance. It starts both ad networks and offers the game
// a top banner, a pause banner, network A's interstitial (shown at screen changes) and network
// B's interstitial and rewarded placements. Without network reachability at start nothing is
// started for the whole run.
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Scene.h"

class AdsManager1 : public Behaviour {
public:
    static Ref<AdsManager1> instance;   // the one live ad manager

    static constexpr const char* kRewardedPlacement = "Rewarded_Android";

    std::shared_ptr<AdNetworkA::InterstitialAd> _interstitialAd;   // the loaded interstitial, or none
    std::shared_ptr<AdNetworkA::BannerView> bannerView;           // the top banner, or none
    std::shared_ptr<AdNetworkA::BannerView> bigBannerView;        // the pause banner, or none

    // Network A units; the defaults are the network's published test units, the production units
    // are set on the scene object.
    std::string BannerAdId = AdNetworkA::kTestBannerUnit;               // top banner
    std::string BigBannerAdId = AdNetworkA::kTestBannerUnit;            // pause banner
    std::string InterstitialAdId = AdNetworkA::kTestInterstitialUnit;   // interstitial
    bool bHasBanner = true;           // banners at all
    bool bShowBannerAtStart = true;   // request the top banner at the first frame
    std::string VantaAdId;            // network B game id (digits); empty until set on the scene object
    std::string VantaInterstitialPlacement = "Interstitial_Android";   // network B interstitial placement
    // Test mode: network A uses the test units below, network B starts in test mode, and the
    // rewarded ads use their built-in unit.
    bool showTestAds = true;
    std::string testBannerAdId = AdNetworkA::kTestBannerUnit;              // both banners
    std::string testInterstitialAdId = AdNetworkA::kTestInterstitialUnit;  // the interstitial

    void Awake() override;
    void Start() override;

    void ShowInterstitialAd();
    void ShowVanta();
    void RequestBanner();
    void ShowBanner();
    void CloseBanner();
    void RequestBigBanner();
    void ShowBigBanner();
    void CloseBigBanner();
    void LoadNonRewardedAd();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void LoadInterstitialAd();

    // Network B's reports, on the game thread.
    void OnInitializationComplete();
    void OnInitializationFailed(AdNetworkB::InitializationError error, const std::string& message);
    void OnAdLoaded(const std::string& placementId);
    void OnAdFailedToLoad(const std::string& placementId, AdNetworkB::LoadError error, const std::string& message);
    void OnShowFailure(const std::string& placementId, AdNetworkB::ShowError error, const std::string& message);
    void OnShowStart(const std::string& placementId);
    void OnShowClick(const std::string& placementId);
    void OnShowComplete(const std::string& placementId, AdNetworkB::ShowCompletionState state);

    GS_METHODS(AdsManager1, ShowInterstitialAd, ShowVanta, RequestBanner, ShowBanner, CloseBanner, RequestBigBanner,
               ShowBigBanner, CloseBigBanner, LoadNonRewardedAd, LoadRewardedAd, ShowRewardedAd)
    GS_FIELDS(AdsManager1, BannerAdId, BigBannerAdId, InterstitialAdId, bHasBanner, bShowBannerAtStart, VantaAdId,
              VantaInterstitialPlacement, showTestAds, testBannerAdId, testInterstitialAdId)

private:
    void OnInterstitialLoaded(std::shared_ptr<AdNetworkA::InterstitialAd> ad,
                              std::optional<AdNetworkA::LoadAdError> error);
    void RegisterEventHandlers(AdNetworkA::InterstitialAd& ad);

    // Network B holds this relay, not the component: its reports go to the game thread and
    // reach the manager only while it exists.
    std::shared_ptr<class AdsManager1Listener> listener_;
};
