#pragma once
// A tutorial marker's trigger: whatever enters it tells the tutorial manager which step is reached.
#include "game/menus/TuortialManager.h"
#include "platform/Scene.h"

class TuortialDestination : public Behaviour {
public:
    TuortialManager::TuortialButton tt = TuortialManager::TuortialButton::joystick;   // the step this marker starts

    void OnTriggerEnter(Collider& other) override;

    GS_FIELDS(TuortialDestination, tt)
};
