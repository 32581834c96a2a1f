#pragma once
// A spike trap: the player stepping on its trigger raises the spikes (once, for good) and
// releases the parasite hidden under them.
#include "game/enemies/ShowParazite.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class RaiseSpears : public Behaviour {
public:
    bool raiseSpears = false;       // the trap has been set off
    float positionY = 0;            // world height at which the spikes stop [m]
    float step = 0.1f;              // rising speed [m/s]
    Ref<ShowParazite> parazite;     // the creature the trap releases
    Ref<Transform> objSpears;       // the spikes

    void OnTriggerEnter(Collider& other) override;
    void FixedUpdate() override;

    GS_STATE(RaiseSpears, raiseSpears)
    GS_FIELDS(RaiseSpears, positionY, step, parazite, objSpears)
};
