/*
 * Turns the star pictures off, then lights as many as the store holds for this button's level.
 * Mode and chapter are read at that moment, so both must be chosen before the button is shown.
 */
#include "game/menus/LevelStarShow.h"

#include <algorithm>

#include "game/menus/CareerModeManager.h"
#include "game/menus/MainMenuController.h"
#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

void LevelStarShow::OnEnable() {
    for (auto& s : _stars)
        if (s) s->SetActive(false);
    switch (static_cast<GameMode>(MainMenuController::currentModeSelect())) {
        case GameMode::Flying: StarValue = Prefs::GetInt(PrefKeys::FlyStar(LevelAt), 0); break;
        case GameMode::Career:
            StarValue = Prefs::GetInt(PrefKeys::Star(LevelAt, CareerModeManager::currentChapter() - 1), 0);
            break;
        // In other modes the stars stay dark and StarValue keeps its last reading.
        default: return;
    }
    // A stored value outside 0..3 (edited by hand) shows what there are pictures for.
    const int shown = std::clamp(StarValue, 0, static_cast<int>(_stars.size()));
    for (int i = 0; i < shown; ++i)
        if (_stars[static_cast<size_t>(i)]) _stars[static_cast<size_t>(i)]->SetActive(true);
}
