/*
 * Reads the player's health once in Start and awards stars from it through a chain of routines.
 * Each StarRoutine counts and reveals its star, starts the next one if the health suffices, and
 * writes the count through SetPrefStars. A player without Health gets no stars and nothing is
 * stored.
 */
#include "game/levelflow/WinPanelManager.h"

#include "game/levelflow/GameManager.h"
#include "game/menus/CareerModeManager.h"
#include "game/menus/MainMenuController.h"
#include "game/player/Health.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

void WinPanelManager::Start() {
    starid = 0;
    Health* health = GameManager::Instance && GameManager::Instance->FPP_Player
                         ? GameManager::Instance->FPP_Player->GetComponent<Health>()
                         : nullptr;
    if (!health) {
        Debug::LogError("WinPanelManager: the player (GameManager.FPP_Player) has no Health; no stars are awarded");
        return;
    }
    maxheal = health->totalhp;
    currentheal = health->health;
    if (currentheal >= 0) StartRoutine(StarRoutine(1));
}

// Each routine counts its star at once, so the previous one stores the final count.
Routine WinPanelManager::StarRoutine(int k) {
    starid += 1;
    co_await Wait(0.3f);
    if (k - 1 < static_cast<int>(_stars.size()) && _stars[k - 1]) _stars[k - 1]->SetActive(true);
    co_await Wait(0.5f);
    if (GameManager::Instance) GameManager::Instance->PlaySfx("Star");
    // With maxheal 90, a health of 40 passes the 30 for a second star but misses the 45 for a
    // third, so 2 is stored.
    if (k == 1 && currentheal >= maxheal / 3) StartRoutine(StarRoutine(2));
    if (k == 2 && currentheal >= maxheal * 0.5f) StartRoutine(StarRoutine(3));
    SetPrefStars();
}

void WinPanelManager::SetPrefStars() {
    const int level = CareerModeManager::currentLevel();
    switch (MainMenuController::currentModeSelect()) {
    case 2: Prefs::SetInt(PrefKeys::FlyStar(level), starid); break;
    // Chapters count from 1, but the chapter passed to the key counts from 0.
    case 1: Prefs::SetInt(PrefKeys::Star(level, CareerModeManager::currentChapter() - 1), starid); break;
    default: break;
    }
}
