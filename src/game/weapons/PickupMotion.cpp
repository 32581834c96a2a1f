/*
 * Direction lives in the caller's two flags; with both false the transform only turns.
 */
#include "game/weapons/PickupMotion.h"

void PickupMotion::Step(Transform& t, float posY, float startY, bool& Up, bool& Down, float dt) {
    t.Rotate(Vector3(0, TurnSpeed * dt, 0), Space::World);
    Vector3 p = t.position();
    if (Up) {
        // A positive posY is both speed and height, so one way takes about a second.
        p.y += posY * dt;
        if (p.y >= startY + posY) {
            Up = false;
            Down = true;
        }
    } else if (Down) {
        p.y -= posY * dt;
        if (p.y <= startY) {
            Down = false;
            Up = true;
        }
    }
    t.SetPosition(p);
}
