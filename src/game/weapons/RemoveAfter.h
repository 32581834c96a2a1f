#pragma once
// Removes its object a while after it was created: spent casings, hit effects, explosions.
#include "platform/Scene.h"

class RemoveAfter : public Behaviour {
public:
    float lifetime = 2;   // [s of game time, >= 0]

    void Start() override { Destroy(&gameObject(), lifetime); }

    GS_FIELDS(RemoveAfter, lifetime)
};
