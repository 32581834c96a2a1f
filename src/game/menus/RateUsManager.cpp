/*
 * Stores the number of this menu start before passing it on; with nothing stored yet the first
 * start counts as 1.
 */
#include "game/menus/RateUsManager.h"

#include "game/progress/PrefKeys.h"
#include "platform/Prefs.h"

void RateUsManager::Init() {
    const int n = Prefs::GetInt(PrefKeys::GameOpenCounter, 0) + 1;
    Prefs::SetInt(PrefKeys::GameOpenCounter, n);
    if (ratePrompt) ratePrompt->Init(n);
    else Debug::LogError("RateUsManager on \"" + gameObject().Path() + "\": no ratePrompt; start " + std::to_string(n) +
                         " is counted but nobody asks");
}
