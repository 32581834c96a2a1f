#pragma once
// The parasite of a spike trap: once released it rises out of the ground until it is level with
// its end mark, then stays there.
#include "platform/Scene.h"

class ShowParazite : public Behaviour {
public:
    Ref<Transform> objParazite;   // the object that rises
    float stepY = 3;              // rise speed [units/s]
    Ref<Transform> EndPosition;   // its height is where the rise ends
    bool show = false;            // released by the trap

    void FixedUpdate() override;

    GS_FIELDS(ShowParazite, objParazite, stepY, EndPosition, show)
};
