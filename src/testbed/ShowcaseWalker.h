#pragma once
// The showcase's player: walks on the ground plane with the joystick axes (WASD), looks with
// "Mouse X"/"Mouse Y", runs with "Run", jumps with "Jump". The body turns; the head pitches.
#include "platform/Scene.h"

class ShowcaseWalker : public Behaviour {
public:
    float walkSpeed = 4;          // [m/s]
    float runSpeed = 8;           // [m/s]
    float lookSpeed = 2;          // degrees per look unit
    float jumpSpeed = 5;          // [m/s] upward at take-off
    float eyeHeight = 1.6f;       // head above the feet [m]
    float arenaHalfSize = 28;     // the walker stays inside this square [m]
    Ref<Transform> head;          // pitches; the camera sits on it

    void Start() override;
    void Update() override;
    void OnDestroy() override;    // logs where it ended, for tests that drive the window
    GS_FIELDS(ShowcaseWalker, walkSpeed, runSpeed, lookSpeed, jumpSpeed, eyeHeight, arenaHalfSize, head)

private:
    float yaw_ = 0, pitch_ = 0, verticalSpeed_ = 0;
};
