#include "game/progress/DailyRewardManager.h"

#include <cmath>
#include <cstdio>

#include "game/progress/PrefKeys.h"
#include "game/progress/ProgressUi.h"
#include "platform/Prefs.h"

bool DailyRewardManager::isRewardAvailable() {
    availableReward = 0;
    if (!Prefs::HasKey(PrefKeys::LastRewardTime)) return true;
    const std::string stored = Prefs::GetString(PrefKeys::LastRewardTime);
    std::optional<DateTime> last = DateTime::Parse(stored);
    if (!last) {
        // Only the game writes this key; garbage in it means a damaged store. Day 1 is offered,
        // as on a first launch, rather than locking the reward away for good.
        if (!warnedGarbled_)
            Debug::LogWarning("DailyRewardManager: stored " + std::string(PrefKeys::LastRewardTime) + " \"" + stored +
                              "\" is not a date (yyyy/MM/dd HH:mm:ss); treated as no claim yet");
        warnedGarbled_ = true;
        return true;
    }
    lastRewardTime = *last;
    const TimeSpan elapsed = DateTime::Now() - lastRewardTime;
    const double days = elapsed.TotalHours() / 24;
    lastReward = Prefs::GetInt(PrefKeys::LastReward);
    availableReward = lastReward + 1;
    if (days >= 1 && days < 2) {
        if (availableReward >= Days) availableReward = 0;   // a new week starts at day 1
        return true;
    }
    if (days >= 2) {
        availableReward = 0;
        // Broken once; the menu's badge asks again every second and must not flush each time.
        if (lastReward != -1) {
            Prefs::SetInt(PrefKeys::LastReward, -1);
            Prefs::Save();
        }
        return true;
    }
    // Waiting, also when the clock was set back: the wait counts from the distance in time. A
    // clock set back by more than a day shows zeros rather than a negative countdown.
    float left = 86400.0f - static_cast<float>(std::fabs(elapsed.TotalSeconds()));
    if (left < 0) left = 0;
    const int h = static_cast<int>(left) / 3600;
    const int m = static_cast<int>((left - 3600.0f * h) / 60);
    const int s = static_cast<int>(std::fmod(left - 3600.0f * h - 60.0f * m, 60.0f));
    if (TimeRemainingText) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%02d H %02d m %02d s", h, m, s);
        TimeRemainingText->text = buf;
    }
    return false;
}

void DailyRewardManager::Start() {
    if (!Prefs::HasKey(PrefKeys::LastReward)) {
        Prefs::SetInt(PrefKeys::LastReward, -1);
        Prefs::Save();
    }
    Refresh();
}

void DailyRewardManager::FixedUpdate() { Refresh(); }

void DailyRewardManager::Refresh() {
    for (auto& card : _dailyRewards)
        if (card) card->UpdateInfo(availableReward);
    const bool ok = isRewardAvailable();
    if (ClaimBtn) ClaimBtn->SetActive(ok);
    if (reaminigTime) reaminigTime->SetActive(!ok);
}

void DailyRewardManager::Claim() {
    // The button hides at the next fixed step; a second tap before then must not claim twice.
    if (!isRewardAvailable()) {
        Debug::Log("DailyRewardManager.Claim: nothing to claim yet");
        return;
    }
    if (availableReward < 0 || availableReward >= static_cast<int>(_dailyRewards.size()) ||
        !_dailyRewards[static_cast<size_t>(availableReward)]) {
        Debug::LogError("DailyRewardManager on " + gameObject().Path() + ": no card for day index " +
                        std::to_string(availableReward) + " (_dailyRewards has " + std::to_string(_dailyRewards.size()) +
                        "); nothing was claimed");
        return;
    }
    if (!_Rewardbox) {
        Debug::LogError("DailyRewardManager on " + gameObject().Path() + ": _Rewardbox is not set; nothing was claimed");
        return;
    }
    if (AudioManager* audio = AudioManager::instance.Get()) audio->PlaySFX("Reward");
    DailyReward& r = *_dailyRewards[static_cast<size_t>(availableReward)];
    _Rewardbox->Cashtogive = r.rewardCount;
    _Rewardbox->gameObject().SetActive(true);
    _Rewardbox->OnEnable1(r.TypeOfReward);
    Prefs::SetInt(PrefKeys::LastReward, availableReward);
    Prefs::SetString(PrefKeys::LastRewardTime, DateTime::Now().ToString());
    Prefs::Save();
}
