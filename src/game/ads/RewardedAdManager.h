#pragma once
// Keeps one rewarded ad of network A loaded, shows it when an offer button asks, and hands the
// button's reward number to RewardAdPanels once the network reports the reward was earned (the
// ad watched to the end). One in each scene that offers rewarded ads.
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Scene.h"

class RewardedAdManager : public Behaviour {
public:
    // The unit used while the test switch of AdsManager1 is on, and the field's default until the
    // production unit is set on the scene object.
    static constexpr const char* kDefaultRewardedAdId = AdNetworkA::kTestRewardedUnit;

    static Ref<RewardedAdManager> instance;   // declared for the scene's bindings; nothing sets it

    std::shared_ptr<AdNetworkA::RewardedAd> _rewardedAd;   // the loaded ad, or none
    std::string rewardedAdId = kDefaultRewardedAdId;      // ad unit of the loads
    int rewardNum = 0;                                     // reward number of the last show request

    void Start() override;

    void ShowRewardedAd(int Num);
    void LoadRewardedAd();
    void GiveReward();
    void AdSkipped();
    void NoAdAvailablee();

    GS_METHODS(RewardedAdManager, ShowRewardedAd, LoadRewardedAd, AdSkipped, NoAdAvailablee)
    GS_FIELDS(RewardedAdManager, rewardedAdId)

private:
    void OnAdLoaded(std::shared_ptr<AdNetworkA::RewardedAd> ad, std::optional<AdNetworkA::LoadAdError> error);
    void RegisterEventHandlers(AdNetworkA::RewardedAd& ad);
    void OnUserEarnedReward(const AdNetworkA::Reward& reward);
};
