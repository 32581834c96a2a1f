#pragma once
// The pop-up of a daily-reward claim: counts the day's prize up on screen, adds it to the box's
// running total ("coins" or "Gems") and pays it into the wallet, then offers OK.
#include "game/progress/DailyReward.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class RewardBox : public Behaviour {
public:
    Ref<Text> cardsFoundText;          // the count-up
    Ref<GameObject> CoinsCard, GemsCard;
    Ref<Text> TotalCashText;           // the running total of that currency's daily prizes
    Ref<GameObject> OkBtn;
    Ref<GameObject> DailyRewardPanel;
    Ref<GameObject> MainPanel;         // the menu's main panel, shown again by OK

    int Cashtogive = 0;                // the prize being paid, set by the claim
    bool Rewarded = false;

    // Starts the sequence for a prize of Cashtogive in currency `sR`.
    void OnEnable1(SetReward sR);
    void OK();
    // A box closed or unloaded before its count-up paid still pays: the claim is already stored.
    void OnDisable() override;

    // The next number of the count-up after `shown`, on the way to `total`: big steps while far,
    // single coins at the end, so the last number shown is exactly the total.
    static int NextCount(int shown, int total);
    bool paying() const { return unpaid_; }

    GS_METHODS(RewardBox, OK)
    GS_FIELDS(RewardBox, cardsFoundText, CoinsCard, GemsCard, TotalCashText, OkBtn, DailyRewardPanel, MainPanel)

private:
    Routine Sequence(SetReward sR);
    void Pay();

    bool unpaid_ = false;     // a prize claimed and not yet paid
    SetReward currency_ = SetReward::Coin;
    int amount_ = 0;          // the prize of that claim
};
