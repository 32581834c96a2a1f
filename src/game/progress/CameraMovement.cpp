/*
 * Keeps a camera at a fixed distance from its target while turning it around. The pointer methods
 * only record state; LateUpdate converts that, or the elapsed time, into degrees for Orbit.
 */
#include "game/progress/CameraMovement.h"

#include "platform/Time.h"

Camera* CameraMovement::Cam() { return cam ? cam.Get() : GetComponent<Camera>(); }

void CameraMovement::PointerDown(Vector2 viewport) {
    held_ = true;
    pointer_ = viewport;
    // Starting the drag at the press point keeps the first step from turning by the gap to an
    // older position.
    previousPosition = Vector3(viewport.x, viewport.y, 0);
}

void CameraMovement::PointerMove(Vector2 viewport) {
    if (held_) pointer_ = viewport;
}

void CameraMovement::PointerUp() { held_ = false; }

void CameraMovement::LateUpdate() {
    if (held_) {
        // A drag across the whole view turns the camera half a turn, the way the finger moves.
        float degrees = (previousPosition.x - pointer_.x) * -180.0f;
        Orbit(degrees);
        previousPosition = Vector3(pointer_.x, pointer_.y, 0);
    } else {
        // At speedRotate 0.5 this is 90 degrees per second, whatever the frame rate.
        Orbit(Time::deltaTime * speedRotate * -180.0f);
    }
}

void CameraMovement::Orbit(float degrees) {
    Camera* c = Cam();
    if (!c || !target) return;
    Transform& t = c->transform();
    // Restarting from the target each time keeps the distance exact; the turn must precede the
    // back-off, which follows the camera's new axes.
    t.SetPosition(target->position());
    t.Rotate(Vector3(0, degrees, 0), Space::World);
    t.Translate(Vector3(0, 0, -distanceToTarget), Space::Self);
}
