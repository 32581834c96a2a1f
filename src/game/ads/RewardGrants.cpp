/*
 * Passes three rewarded-ad grants on to the managers that carry them out. Each function checks its
 * manager's Instance first and, when it is empty, logs an error and returns without granting.
 */
#include "game/ads/RewardGrants.h"

#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/progress/WeaponSelectionManager.h"
#include "platform/Debug.h"

namespace {
// The grant is given by its RewardAdPanels method name, so a failing Reward2x is logged as
// RewardAdPanels.DoubleReward.
void NoInstance(const char* grant, const char* manager) {
    Debug::LogError(std::string("RewardAdPanels.") + grant + ": " + manager +
                    ".Instance is not set (no such manager in this scene); nothing was granted");
}
} // namespace

void RewardGrants::Reward2x() {
    if (!GameManager::Instance) return NoInstance("DoubleReward", "GameManager");
    GameManager::Instance->Reward2x();
}

void RewardGrants::GiveHealToPlayer() {
    if (!UIManager::Instance) return NoInstance("ExtraHeal", "UIManager");
    UIManager::Instance->GiveHealToPlayer();
}

void RewardGrants::UnlockWithAd() {
    if (!WeaponSelectionManager::Instance) return NoInstance("UnlockWithAd", "WeaponSelectionManager");
    WeaponSelectionManager::Instance->UnlockWithAd();
}
