#include "game/progress/WeaponSelectionManager.h"

Ref<WeaponSelectionManager> WeaponSelectionManager::Instance;

void WeaponSelectionManager::Awake() { Instance = this; }

void WeaponSelectionManager::UnlockWithAd() {
    Debug::LogError("WeaponSelectionManager.UnlockWithAd: the shop screen is not part of this build yet; nothing was granted");
}
