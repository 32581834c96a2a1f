#pragma once
// A plain keyboard mover, free-standing: it reads the plain input axes, not the touch controls,
// and takes no part in the behaviour machine.
#include "platform/Scene.h"

class Player : public Behaviour {
public:
    float moveSpeed = 20;       // along its own forward axis per unit of "Vertical" [m/s]
    float rotationSpeed = 30;   // about its own up axis per unit of "Horizontal" [deg/s]

    void Update() override;

    GS_FIELDS(Player, moveSpeed, rotationSpeed)
};
