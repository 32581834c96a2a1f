#pragma once
// The player's first-person body: a capsule-shaped physics body moved by the touch-control
// stick, with a look rotation for the camera.
//
// Today it carries what the player's listener and hot keys read and write: the speed measure
// that tells idle, walk and run apart, and the look sensitivities. The movement itself (ground
// test, impulses, jumping, the look) joins it with the player's movement work.
#include "platform/Scene.h"

class FirstPersonBodyController : public Behaviour {
public:
    // The look rotation's settings.
    struct MouseLook {
        float XSensitivity = 2;   // horizontal degrees per unit of the "Mouse X" axis [>= 0]
        float YSensitivity = 2;   // vertical degrees per unit of the "Mouse Y" axis [>= 0]
        GS_RECORD(FirstPersonBodyController::MouseLook, XSensitivity, YSensitivity)
    };

    float speedCur = 0;   // squared length of the body's velocity, stored every fixed step [m²/s²]
    MouseLook mouseLook;

    GS_FIELDS(FirstPersonBodyController, speedCur, mouseLook)
};
