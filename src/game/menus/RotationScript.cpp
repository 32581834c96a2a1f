/*
 * Turns vertical drag into tilt: 10 px at speed 0.3 give 3 degrees.
 */
#include "game/menus/RotationScript.h"

void RotationScript::OnDrag(const PointerEventData& e) {
    Transform& model = target ? *target : transform();
    model.RotateAround(model.position(), Vector3(1, 0, 0), e.delta.y * speed);
}
