#pragma once
// How pickups lying in the level move: they turn about the vertical axis and bob up and down.
#include "platform/Scene.h"

struct PickupMotion {
    static constexpr float TurnSpeed = 30;   // [deg/s]

    // One fixed step: turn, and rise or sink by posY per second between startY and startY + posY.
    static void Step(Transform& t, float posY, float startY, bool& Up, bool& Down, float dt);
};
