/*
 * Switches the listed objects off on enable and on again on disable, whatever their earlier state.
 */
#include "game/progress/HideWhileActive.h"

void HideWhileActive::OnEnable() {
    for (auto& o : objects)
        if (o) o->SetActive(false);
}

void HideWhileActive::OnDisable() {
    for (auto& o : objects)
        if (o) o->SetActive(true);
}
