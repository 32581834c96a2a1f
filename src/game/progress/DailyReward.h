#pragma once
// One day's card of the seven-day daily reward: its day, its prize, and whether it is claimed,
// the one to claim now, or still locked.
#include "platform/Scene.h"
#include "platform/UI.h"

enum class SetReward : int32_t { Gems = 0, Coin = 1 };
GS_ENUM_NAMES(SetReward, Gems, Coin)

class DailyReward : public Behaviour {
public:
    Ref<Text> rewardText;               // the prize amount
    Ref<Text> dayText;                  // "DAY n"
    int rewardCount = 1;                // the prize [coins or gems, > 0]
    int id = 0;                         // day index 0..6
    Ref<GameObject> xlock;              // locked mark
    Ref<GameObject> hint;               // highlight of the day to claim
    Ref<GameObject> tickmark;           // claimed tick
    SetReward TypeOfReward = SetReward::Coin;

    void Start() override;
    // Claimed (id < a), to claim (id = a) or locked (id > a).
    void UpdateInfo(int availableReward);

    GS_METHODS(DailyReward, UpdateInfo)
    GS_FIELDS(DailyReward, rewardText, dayText, rewardCount, id, xlock, hint, tickmark, TypeOfReward)
};
