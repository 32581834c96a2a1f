/*
 * On each enable, turns on the listed objects, skipping empty entries, before restarting the
 * animation.
 */
#include "game/level/OnLevelStart.h"

void OnLevelStart::OnEnable() {
    for (const auto& o : Object)
        if (o) o->SetActive(true);
    if (startAnimation) startAnimation->Restart();
}
