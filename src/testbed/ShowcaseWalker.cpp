/*
 * Turns look and move input into a heading, a head pitch and a position each frame, with its own
 * gravity and a floor at y = 0. The heading is applied before the move, so a step follows this
 * frame's look.
 */
#include "testbed/ShowcaseWalker.h"

#include <algorithm>
#include <cstdio>

#include "platform/Input.h"
#include "platform/Time.h"

void ShowcaseWalker::Start() {
    // Keeps the placed heading, since Update overwrites the rotation from yaw_.
    yaw_ = transform().eulerAngles().y;
    Cursor::SetLocked(true);
}

void ShowcaseWalker::Update() {
    float dt = Time::deltaTime;
    yaw_ += TouchControls::GetAxis("Mouse X") * lookSpeed;
    pitch_ = std::clamp(pitch_ - TouchControls::GetAxis("Mouse Y") * lookSpeed, -80.0f, 80.0f);
    transform().SetRotation(Math::Euler(0, yaw_, 0));
    if (Transform* h = head.Get()) h->SetLocalRotation(Math::Euler(pitch_, 0, 0));

    Vector2 move(TouchControls::GetAxis("Horizontal"), TouchControls::GetAxis("Vertical"));
    float speed = TouchControls::GetButton("Run") ? runSpeed : walkSpeed;
    Vector3 p = transform().position();
    Vector3 fwd = transform().forward(), right = transform().right();
    p += (fwd * move.y + right * move.x) * speed * dt;
    // A simple jump on flat ground: no physics in the showcase.
    if (p.y <= 0 && TouchControls::GetButtonDown("Jump")) verticalSpeed_ = jumpSpeed;
    // Gravity pulls while standing too; the floor clamp holds y at 0 and the reset after it stops
    // fall speed building up. A 5 m/s jump peaks near 1.27 m.
    verticalSpeed_ -= 9.81f * dt;
    p.y = std::max(0.0f, p.y + verticalSpeed_ * dt);
    if (p.y <= 0) verticalSpeed_ = 0;
    p.x = std::clamp(p.x, -arenaHalfSize, arenaHalfSize);
    p.z = std::clamp(p.z, -arenaHalfSize, arenaHalfSize);
    transform().SetPosition(p);
}

void ShowcaseWalker::OnDestroy() {
    Vector3 p = transform().position();
    char buf[128];
    std::snprintf(buf, sizeof buf, "showcase: player at %.2f %.2f %.2f yaw %.1f", p.x, p.y, p.z, yaw_);
    Debug::Log(buf);
}
