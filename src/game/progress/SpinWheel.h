#pragma once
// The prize wheel: draws a prize by the prizes' weights, turns the wheel (this object's
// Transform, about z) to land on it along one of the easing curves, then shows the prize panel
// and pays the prize into the store.
#include <vector>

#include "game/progress/EasingCurve.h"
#include "game/progress/RG_Reward.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/UI.h"

class SpinWheel : public Behaviour {
public:
    std::vector<Asset<RG_Reward>> prize;       // in segment order: segment i sits i * anglePerItem round from the pointer
    std::vector<EasingCurve> animationCurves;  // one is picked per turn
    std::vector<Ref<Image>> _rewardSprites;    // one per segment
    std::vector<Ref<Text>> _rewardTexts;       // one per segment
    Ref<GameObject> rewardPanel;
    Ref<Image> rewardPanelsprite;
    Ref<Text> rewardPaneltext;
    Ref<GameObject> backbtn;
    Ref<GameObject> coinWarnPanel;             // "not enough coins" for a paid spin

    bool spinning = false;
    float anglePerItem = 0;                    // whole degrees per segment
    int randomTime = 0;                        // full turns of the last spin
    int itemNumber = 0;                        // the drawn segment
    std::vector<int> _probabilityList;         // prize i appears priority times

    static constexpr int kSpinPrice = 100;     // coins for a paid spin

    void Start() override;
    void Update() override;
    // A wheel hidden or unloaded mid-turn still pays the prize it drew.
    void OnDisable() override;

    // 1 pays kSpinPrice coins first, 0 is free. Returns whether a turn started: not while one
    // runs, and not a paid one the wallet cannot pay (the warning panel shows instead).
    bool Spin(int paid);
    int GetRewardNumber();
    void GiveReward();

    GS_METHODS(SpinWheel, Spin)
    GS_FIELDS(SpinWheel, prize, animationCurves, _rewardSprites, _rewardTexts, rewardPanel, rewardPanelsprite,
              rewardPaneltext, backbtn, coinWarnPanel)

private:
    void Prepare();
    Routine Turn(float duration, float target);
    bool prepared_ = false;
};
