#pragma once
// The seven-day daily reward on the device's local clock: the next day's prize can be claimed
// 24 hours after the last claim; 48 hours or more break the streak back to day 1; after day 7 a
// new week starts. Shows the claim button while a prize waits and a countdown otherwise.
#include <vector>

#include "game/progress/DailyReward.h"
#include "game/progress/RewardBox.h"
#include "platform/Device.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class DailyRewardManager : public Behaviour {
public:
    int lastReward = -1;                 // the last claimed day index, as read from the store
    DateTime lastRewardTime;             // the last claim, as read from the store
    int availableReward = -1;            // the day index that is (or will next be) claimable

    Ref<Text> TimeRemainingText;         // "23 H 59 m 59 s"
    Ref<GameObject> reaminigTime;        // holds the countdown
    Ref<GameObject> ClaimBtn;
    std::vector<Ref<DailyReward>> _dailyRewards;   // the seven cards, by day
    Ref<RewardBox> _Rewardbox;

    static constexpr int Days = 7;

    // Whether a prize can be claimed now; sets availableReward, breaks a stale streak and
    // refreshes the countdown.
    bool isRewardAvailable();
    // Opens the box on the available day's prize and stores the claim (flushed).
    void Claim();

    void Start() override;
    void FixedUpdate() override;

    GS_METHODS(DailyRewardManager, Claim)
    GS_FIELDS(DailyRewardManager, TimeRemainingText, reaminigTime, ClaimBtn, _dailyRewards, _Rewardbox)

private:
    void Refresh();
    bool warnedGarbled_ = false;
};
