/*
 * Fills in a reward card's texts at start and switches its three marks on request.
 */
#include "game/progress/DailyReward.h"

void DailyReward::Start() {
    if (dayText) dayText->text = "DAY " + std::to_string(id + 1);
    if (rewardText) rewardText->text = std::to_string(rewardCount);
}

void DailyReward::UpdateInfo(int availableReward) {
    // With availableReward 2, ids 0 and 1 are claimed, 2 is available and higher ones are locked.
    const bool available = id == availableReward, claimed = id < availableReward;
    if (xlock) xlock->SetActive(!available && !claimed);
    if (hint) hint->SetActive(available);
    if (tickmark) tickmark->SetActive(claimed);
}
