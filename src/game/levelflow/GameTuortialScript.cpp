/*
 * Start derives TuortialSet from Showtortial and stores it only while the stored flag is 0.
 */
#include "game/levelflow/GameTuortialScript.h"

#include "platform/Prefs.h"

void GameTuortialScript::Start() {
    TuortialSet = Showtortial ? 0 : 1;
    if (Prefs::GetInt(PrefebTuortial, 0) == 0) Prefs::SetInt(PrefebTuortial, TuortialSet);
}
