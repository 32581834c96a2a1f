#include "game/weapons/SniperZoom.h"

#include "platform/Input.h"

void SniperZoom::FixedUpdate() {
    if (!camSniper) return;
    float& fov = camSniper->fieldOfView;
    // Exact comparisons: a field of view set elsewhere is left alone.
    if (VirtualInput::GetButtonDown("ZoomUp")) {
        if (fov == zoom1) fov = zoom2;
        else if (fov == zoom2) fov = zoom3;
    }
    if (VirtualInput::GetButtonDown("ZoomDown")) {
        if (fov == zoom3) fov = zoom2;
        else if (fov == zoom2) fov = zoom1;
    }
}
