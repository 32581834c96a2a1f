#pragma once
// Turns a displayed model while the player drags on it: up and down tilt it about the world's
// x axis through its own position; sideways movement is ignored. The component sits on the UI
// element the finger drags on (the model's touch area); `target` is the model it turns (none:
// its own object).
#include "platform/Scene.h"
#include "platform/UI.h"

class RotationScript : public Behaviour, public IDragHandler {
public:
    float speed = 0.3f;            // [degrees per screen px of vertical drag]
    Ref<Transform> target;         // the model; none: this object

    void OnDrag(const PointerEventData& e) override;

    GS_FIELDS(RotationScript, speed, target)
};
