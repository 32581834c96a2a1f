/*
 * Turns a reward number into a grant and shows short result panels. CheckAndGiveReward only
 * grants; the panels are started by separate calls, so a caller that wants both must make both.
 * Coins and the free spin are granted here, while the other grants go through RewardGrants to
 * their managers.
 */
#include "game/ads/RewardAdPanels.h"

#include "game/ads/RewardGrants.h"
#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

Ref<RewardAdPanels> RewardAdPanels::instance;

namespace {
constexpr int kFreeCoins = 1000;

// The grant name serves only the error line, telling apart the two offers that pay the same 1000
// coins.
void AddFreeCoins(const char* grant) {
    if (!CurrencyManager::instance) {
        Debug::LogError(std::string("RewardAdPanels.") + grant +
                        ": CurrencyManager.instance is not set; the coins were not granted");
        return;
    }
    CurrencyManager::instance->AddCoins(kFreeCoins);
}
} // namespace

// Assigned without a check, so the panels object that started last is the one reached through
// instance.
void RewardAdPanels::Start() { instance = this; }

void RewardAdPanels::CheckAndGiveReward(int RewardNum) {
    switch (RewardNum) {
        case 0: Debug::Log("GivenReward"); break;
        case 2: FreeCoinsAddMainMenu(); break;
        case 3: DoubleReward(); break;
        case 5: FreeCoinsAddGamePLay(); break;
        case 7: ExtraHeal(); break;
        case 9: UnlockWithAd(); break;
        case 10: _1FreeSpin(); break;
        default: break;   // an offer without a grant: the panel alone
    }
}

void RewardAdPanels::FreeCoinsAddMainMenu() { AddFreeCoins("FreeCoinsAddMainMenu"); }
void RewardAdPanels::FreeCoinsAddGamePLay() { AddFreeCoins("FreeCoinsAddGamePLay"); }
void RewardAdPanels::DoubleReward() { RewardGrants::Reward2x(); }
void RewardAdPanels::ExtraHeal() { RewardGrants::GiveHealToPlayer(); }
void RewardAdPanels::UnlockWithAd() { RewardGrants::UnlockWithAd(); }
// Sets a flag and does not count: two grants in a row still leave the value 1.
void RewardAdPanels::_1FreeSpin() { Prefs::SetInt(PrefKeys::HasFreeSpin, 1); }

void RewardAdPanels::RewardSuccess() { StartRoutine(FlashPanel(reward, "reward")); }
void RewardAdPanels::SkippedAd() { StartRoutine(FlashPanel(skipped, "skipped")); }
void RewardAdPanels::NoAdAvailable() { StartRoutine(FlashPanel(failed, "failed")); }

// Each panel has its own routine, so a second flash of another panel does not cut this one short.
Routine RewardAdPanels::FlashPanel(Ref<GameObject> panel, const char* name) {
    // The Ref is a by-value parameter, so the routine keeps its own copy while it waits.
    if (!panel) {
        Debug::LogError(std::string("RewardAdPanels: the ") + name + " panel is not set on " + gameObject().Path());
        co_return;
    }
    panel->SetActive(true);
    co_await Wait(kPanelSeconds);
    // Tested again because the panel may have been destroyed during the wait, for example by a
    // scene change.
    if (panel) panel->SetActive(false);
}
