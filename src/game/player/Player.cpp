/*
 * Moves and turns the object along its own axes, scaled by the frame time so speed does not depend
 * on frame rate.
 */
#include "game/player/Player.h"

#include "platform/Input.h"
#include "platform/Time.h"

void Player::Update() {
    Transform& t = transform();
    t.Translate(Vector3(0, 0, moveSpeed * Input::GetAxis("Vertical") * Time::deltaTime), Space::Self);
    t.Rotate(Vector3(0, rotationSpeed * Input::GetAxis("Horizontal") * Time::deltaTime, 0), Space::Self);
}
