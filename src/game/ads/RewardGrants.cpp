// Each grant compiles against its manager's header once that manager is part of the build; until
// then the grant reports that it cannot be given. When all three managers exist, the fallback
// branches here are dead and can go.
#include "game/ads/RewardGrants.h"

#include "platform/Debug.h"

#if __has_include("game/levelflow/GameManager.h")
#include "game/levelflow/GameManager.h"
#define GS_HAS_GAME_MANAGER 1
#endif
#if __has_include("game/levelflow/UIManager.h")
#include "game/levelflow/UIManager.h"
#define GS_HAS_UI_MANAGER 1
#endif
#if __has_include("game/progress/WeaponSelectionManager.h")
#include "game/progress/WeaponSelectionManager.h"
#define GS_HAS_WEAPON_SELECTION_MANAGER 1
#endif

namespace {
[[maybe_unused]] void NotInBuild(const char* grant, const char* manager) {
    Debug::LogError(std::string("RewardAdPanels.") + grant + ": " + manager +
                    " is not part of this build yet; nothing was granted");
}
[[maybe_unused]] void NoInstance(const char* grant, const char* manager) {
    Debug::LogError(std::string("RewardAdPanels.") + grant + ": " + manager +
                    ".Instance is not set (no such manager in this scene); nothing was granted");
}
} // namespace

void RewardGrants::Reward2x() {
#ifdef GS_HAS_GAME_MANAGER
    if (!GameManager::Instance) return NoInstance("DoubleReward", "GameManager");
    GameManager::Instance->Reward2x();
#else
    NotInBuild("DoubleReward", "GameManager");
#endif
}

void RewardGrants::GiveHealToPlayer() {
#ifdef GS_HAS_UI_MANAGER
    if (!UIManager::Instance) return NoInstance("ExtraHeal", "UIManager");
    UIManager::Instance->GiveHealToPlayer();
#else
    NotInBuild("ExtraHeal", "UIManager");
#endif
}

void RewardGrants::UnlockWithAd() {
#ifdef GS_HAS_WEAPON_SELECTION_MANAGER
    if (!WeaponSelectionManager::Instance) return NoInstance("UnlockWithAd", "WeaponSelectionManager");
    WeaponSelectionManager::Instance->UnlockWithAd();
#else
    NotInBuild("UnlockWithAd", "WeaponSelectionManager");
#endif
}

#ifdef GS_HAS_GAME_MANAGER
bool RewardGrants::HasGameManager() { return true; }
#else
bool RewardGrants::HasGameManager() { return false; }
#endif
#ifdef GS_HAS_UI_MANAGER
bool RewardGrants::HasUIManager() { return true; }
#else
bool RewardGrants::HasUIManager() { return false; }
#endif
#ifdef GS_HAS_WEAPON_SELECTION_MANAGER
bool RewardGrants::HasWeaponSelectionManager() { return true; }
#else
bool RewardGrants::HasWeaponSelectionManager() { return false; }
#endif
