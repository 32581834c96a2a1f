/*
 * Counts a claimed daily prize up on screen and pays it once. OnEnable1 copies Cashtogive, which
 * must be set beforehand, and starts Sequence, which ends its count in Pay. A second claim and
 * OnDisable also call Pay, and unpaid_ lets only the first call for a claim through.
 */
#include "game/progress/RewardBox.h"

#include "game/progress/CurrencyManager.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ProgressUi.h"
#include "platform/Prefs.h"

namespace {
const char* TotalKey(SetReward sR) { return sR == SetReward::Gems ? PrefKeys::DailyGems : PrefKeys::DailyCoins; }
} // namespace

// Each step is smaller than the distance left, so the count cannot jump past the total. For 130 it
// goes 0, 20, 40, then by tens to 120, then by ones to 130. At the total it returns one more,
// which ends Sequence's loop.
int RewardBox::NextCount(int shown, int total) {
    const int d = total - shown;
    if (d > 5000) return shown + 1000;
    if (d > 2000) return shown + 500;
    if (d > 1000) return shown + 100;
    if (d > 500) return shown + 50;
    if (d > 100) return shown + 20;
    if (d > 10) return shown + 10;
    return shown + 1;
}

void RewardBox::OnEnable1(SetReward sR) {
    Debug::Log(std::string("onEnable Reward") + (sR == SetReward::Gems ? "Gems" : "Coin"));
    if (unpaid_) Pay();   // a second claim while a first still counts: the first is paid now
    unpaid_ = true;
    currency_ = sR;
    amount_ = Cashtogive;
    StartRoutine(Sequence(sR));
}

Routine RewardBox::Sequence(SetReward sR) {
    ProgressUi::Show(OkBtn, false);
    ProgressUi::Show(CoinsCard, false);
    co_await EndOfFrame();
    if (cardsFoundText) cardsFoundText->text.clear();
    const bool gems = sR == SetReward::Gems;
    Debug::Log(gems ? "Gems" : "Coin");
    ProgressUi::Show(gems ? GemsCard : CoinsCard, true);
    ProgressUi::Show(gems ? CoinsCard : GemsCard, false);

    const int t = Prefs::GetInt(TotalKey(sR));
    GameObject* counter = cardsFoundText ? &cardsFoundText->gameObject() : nullptr;
    if (counter) counter->SetActive(false);
    if (TotalCashText) TotalCashText->text = std::to_string(t);
    co_await Wait(0.1f);
    if (counter) counter->SetActive(true);
    co_await Wait(0.1f);
    // A claim made during the count overwrites amount_; the local copy keeps this loop's end
    // fixed.
    const int prize = amount_;
    for (int k = 0; k <= prize; k = NextCount(k, prize)) {
        if (cardsFoundText) cardsFoundText->text = std::to_string(k);
        co_await Wait(0.01f);
    }
    co_await Wait(1.2f);
    if (TotalCashText) TotalCashText->text = std::to_string(t + prize);
    Pay();
    co_await Wait(0.1f);
    ProgressUi::Show(OkBtn, true);
}

// The wallet receives the day's prize; the box's own key keeps the running total of them.
void RewardBox::Pay() {
    if (!unpaid_) return;
    // Cleared before paying, so a repeated call finds nothing left to pay.
    unpaid_ = false;
    const char* key = TotalKey(currency_);
    Prefs::SetInt(key, Prefs::GetInt(key) + amount_);
    // The running total above grows even without a wallet; only the wallet payment is skipped,
    // with an error.
    if (CurrencyManager* wallet = CurrencyManager::instance.Get())
        wallet->AddCurrency(currency_ == SetReward::Gems ? wallet->_gemsPref : wallet->_coinsPref, amount_);
    else
        Debug::LogError("RewardBox: no CurrencyManager in this run; the daily prize of " + std::to_string(amount_) +
                        " was not paid into the wallet");
    Prefs::Save();
}

void RewardBox::OnDisable() { Pay(); }

void RewardBox::OK() {
    Rewarded = true;
    gameObject().SetActive(false);
    ProgressUi::Show(DailyRewardPanel, false);
    ProgressUi::Show(MainPanel, true);
}
