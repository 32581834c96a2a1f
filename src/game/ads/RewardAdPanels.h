#pragma once
// Grants the reward of a watched rewarded ad by its reward number, and flashes the panel that
// tells the player what happened: received, skipped, or no ad available. One in each scene that
// offers rewarded ads.
#include "platform/Routine.h"
#include "platform/Scene.h"

class RewardAdPanels : public Behaviour {
public:
    static Ref<RewardAdPanels> instance;   // set at the first frame

    Ref<GameObject> reward;    // "the reward was received"
    Ref<GameObject> skipped;   // "the ad was skipped"
    Ref<GameObject> failed;    // "no ad is available"

    static constexpr float kPanelSeconds = 2;   // how long a panel stays up [s, game time]

    void Start() override;

    // The reward of each offer button's number: 0 logs only, 2 and 5 free coins, 3 the doubled
    // prize, 7 a first-aid kit, 9 a watched ad toward a weapon, 10 a free spin; others nothing.
    void CheckAndGiveReward(int RewardNum);
    void RewardSuccess();
    void SkippedAd();
    void NoAdAvailable();

    void FreeCoinsAddMainMenu();
    void DoubleReward();
    void FreeCoinsAddGamePLay();
    void ExtraHeal();
    void UnlockWithAd();
    void _1FreeSpin();

    GS_METHODS(RewardAdPanels, CheckAndGiveReward, RewardSuccess, SkippedAd, NoAdAvailable)
    GS_FIELDS(RewardAdPanels, reward, skipped, failed)

private:
    Routine FlashPanel(Ref<GameObject> panel, const char* name);
};
