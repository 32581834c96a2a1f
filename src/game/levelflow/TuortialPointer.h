#pragma once
// A tutorial hint that stays beside the HUD control it points at: each frame its rectangle is
// moved to the target's screen position plus an offset, so the pointer follows the control
// wherever the HUD's layout puts it on the screen in use.
#include "platform/Scene.h"
#include "platform/UI.h"

class TuortialPointer : public Behaviour {
public:
    Ref<RectTransform> target;   // the control pointed at
    Vector2 offset{0, 0};        // from the target's pivot [units of this pointer's canvas]

    void LateUpdate() override;

    GS_FIELDS(TuortialPointer, target, offset)
};
