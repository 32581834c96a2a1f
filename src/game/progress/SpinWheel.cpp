/*
 * Draws a weighted prize, turns the wheel to its segment and pays it. Spin takes the price if
 * asked, keeps the drawn index in itemNumber and starts Turn, which finishes in GiveReward;
 * OnDisable pays instead when the wheel goes away mid-turn. Both clear spinning before they pay.
 */
#include "game/progress/SpinWheel.h"

#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ProgressUi.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"
#include "platform/Time.h"

namespace {
// A developer's shortcut: the space bar spins for free. Players never get it.
Setting<bool> spaceBarSpin("spinwheel.spaceBarFreeSpin", false,
                           "the space bar spins the prize wheel for free (a developer's key; off for players)");

} // namespace

void SpinWheel::Start() { Prepare(); }

// Runs once, from whichever of Start, Spin or GetRewardNumber comes first. Later changes to prize
// or its priorities do not reach the draw list.
void SpinWheel::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    for (size_t i = 0; i < prize.size(); ++i) {
        if (!prize[i]) continue;
        if (i < _rewardSprites.size() && _rewardSprites[i]) _rewardSprites[i]->sprite = prize[i]->_sp;
        if (i < _rewardTexts.size() && _rewardTexts[i]) _rewardTexts[i]->text = prize[i]->_name;
    }
    spinning = false;
    // Integer division: 8 prizes give 45 degrees each, 7 give 51.
    anglePerItem = prize.empty() ? 0.0f : static_cast<float>(360 / static_cast<int>(prize.size()));
    _probabilityList.clear();
    // Priorities 3 and 1 build the list 0, 0, 0, 1, so a uniform pick takes prize 0 three times in
    // four. A missing prize or a priority of 0 or less adds no entry.
    for (size_t i = 0; i < prize.size(); ++i)
        if (prize[i])
            for (int k = 0; k < prize[i]->priority; ++k) _probabilityList.push_back(static_cast<int>(i));
}

void SpinWheel::OnDisable() {
    if (!spinning) return;
    spinning = false;
    GiveReward();
}

void SpinWheel::Update() {
    if (spaceBarSpin.value() && Input::GetKeyDown("space")) Spin(0);
}

int SpinWheel::GetRewardNumber() {
    Prepare();
    // Spin refuses an empty list beforehand, so this 0 reaches only direct callers.
    if (_probabilityList.empty()) return 0;
    int j = Random::Range(0, static_cast<int>(_probabilityList.size()));
    Debug::Log("Number: " + std::to_string(_probabilityList[static_cast<size_t>(j)]));
    return _probabilityList[static_cast<size_t>(j)];
}

bool SpinWheel::Spin(int paid) {
    Prepare();
    if (spinning) return false;
    if (_probabilityList.empty()) {
        Debug::LogError("SpinWheel on " + gameObject().Path() + ": no prize can be drawn (prize is empty or every priority is 0)");
        return false;
    }
    if (paid == 1) {
        CurrencyManager* wallet = CurrencyManager::instance.Get();
        // The spin is bought first; a wallet that cannot pay gets the warning and no spin.
        if (!wallet || wallet->GetCoins() < kSpinPrice) {
            Debug::Log("'dont have enough coins");
            if (coinWarnPanel) coinWarnPanel->SetActive(true);
            return false;
        }
        wallet->SubtractCoins(kSpinPrice);
    }
    ProgressUi::Sfx(true, "SpinWheel");
    randomTime = Random::Range(3, 9);
    itemNumber = GetRewardNumber();
    // Four turns and item 2 at 45 degrees give 6 seconds and a target of 1530, which comes to rest
    // at 90.
    StartRoutine(Turn(randomTime * 1.5f, anglePerItem * itemNumber + randomTime * 360.0f));
    return true;
}

Routine SpinWheel::Turn(float duration, float target) {
    spinning = true;
    float t = 0;
    const float start = transform().localEulerAngles().z;
    // Measured from the present angle, so the wheel lands on the absolute target wherever the last
    // turn left it.
    const float span = target - start;
    // With no curves the index is -1 and the turn runs linearly.
    const int curve = animationCurves.empty() ? -1 : Random::Range(0, static_cast<int>(animationCurves.size()));
    Debug::Log("Animation Curve No. : " + std::to_string(curve));
    while (t < duration) {
        const float f = curve < 0 ? t / duration : animationCurves[static_cast<size_t>(curve)].Evaluate(t / duration);
        transform().SetLocalEulerAngles(Vector3(0, 0, start + span * f));
        t += Time::deltaTime;
        co_await NextFrame();
    }
    // The loop ends without drawing the final position, and a curve need not end at 1, so the
    // exact angle is set here.
    transform().SetLocalEulerAngles(Vector3(0, 0, target));
    spinning = false;
    GiveReward();
}

void SpinWheel::GiveReward() {
    if (itemNumber < 0 || itemNumber >= static_cast<int>(prize.size()) || !prize[static_cast<size_t>(itemNumber)]) return;
    const RG_Reward& won = *prize[static_cast<size_t>(itemNumber)];
    if (rewardPanelsprite) rewardPanelsprite->sprite = won._sp;
    if (rewardPaneltext) rewardPaneltext->text = won._name;
    if (rewardPanel) rewardPanel->SetActive(true);
    if (backbtn) backbtn->SetActive(true);
    ProgressUi::Sfx(false, "SpinWheel");
    ProgressUi::Sfx(true, "Reward");
    CurrencyManager* wallet = CurrencyManager::instance.Get();
    int base = 0;
    for (const multiReward& r : won._rewards) {
        // An absent key starts from its table default: with no HealthKit stored, adding 2 gives 5.
        if (r.addValue) base = Prefs::GetInt(r.prefsValue, PrefKeys::IntDefault(r.prefsValue));
        // Coins go through the wallet when there is one; other keys are written straight to the
        // store.
        if (wallet && r.prefsValue == wallet->_coinsPref) wallet->AddCoins(r.value);
        else Prefs::SetInt(r.prefsValue, base + r.value);
    }
    // A won prize must not be lost to the game closing right after.
    Prefs::Save();
}
