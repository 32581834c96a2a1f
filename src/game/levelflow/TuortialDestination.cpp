/*
 * Finds the TuortialManager on this object or above it at each entry and hands it tt.
 */
#include "game/levelflow/TuortialDestination.h"

void TuortialDestination::OnTriggerEnter(Collider&) {
    if (auto* manager = GetComponentInParent<TuortialManager>()) manager->TuortialStart(tt);
    else Debug::LogError("TuortialDestination on \"" + gameObject().Path() + "\": no TuortialManager on it or above it");
}
