#pragma once
// The player's first-person body: a capsule-shaped physics body pushed by the touch-control
// stick, turned by the look area, with the camera pitched under it. It also stores the speed
// measure that tells idle, walk and run apart.
#include "game/player/Health.h"
#include "game/player/KeyCurve.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"

class PlayerBehaviorListener;

class FirstPersonBodyController : public Behaviour {
public:
    struct MovementSettings {
        float ForwardSpeed = 8;      // [m/s]
        float BackwardSpeed = 4;     // [m/s]
        float StrafeSpeed = 4;       // [m/s]
        float RunMultiplier = 2;     // while the run button is held
        float JumpForce = 30;        // upward impulse [N·s]
        KeyCurve SlopeCurveModifier{{{-90, 1}, {0, 1}, {90, 0}}};   // push factor by ground slope [deg]
        float CurrentTargetSpeed = 8;   // [m/s]; kept while there is no input
        GS_RECORD(FirstPersonBodyController::MovementSettings, ForwardSpeed, BackwardSpeed, StrafeSpeed, RunMultiplier,
                  JumpForce, SlopeCurveModifier, CurrentTargetSpeed)
    };

    // The look rotation.
    struct MouseLook {
        float XSensitivity = 2;          // body yaw per unit of "Mouse X" [deg]
        float YSensitivity = 2;          // camera pitch per unit of "Mouse Y" [deg]
        bool clampVerticalRotation = true;
        float MinimumX = -90;            // [deg]
        float MaximumX = 90;             // [deg]
        bool smooth = false;
        float smoothTime = 5;            // smoothing factor [1/s]
        // Kept for the scene data; it has no effect here: on touch devices there is no pointer, and
        // on the desktop the input service decides when the pointer is captured (menus need it).
        bool lockCursor = true;
        GS_RECORD(FirstPersonBodyController::MouseLook, XSensitivity, YSensitivity, clampVerticalRotation, MinimumX,
                  MaximumX, smooth, smoothTime, lockCursor)
    };

    struct AdvancedSettings {
        float groundCheckDistance = 0.01f;          // [m]
        float stickToGroundHelperDistance = 0.5f;   // [m]
        bool airControl = false;
        float shellOffset = 0;                      // fraction of the radius kept off the ground test [0, 1)
        GS_RECORD(FirstPersonBodyController::AdvancedSettings, groundCheckDistance, stickToGroundHelperDistance,
                  airControl, shellOffset)
    };

    Ref<Camera> cam;                   // the player's camera (setting)
    // Taken from the same object at the first frame. Only the listener's PlayerPosition is read
    // (no jump while crouched); it is not a data field because the listener's header needs ours.
    Ref<PlayerBehaviorListener> PlayerPosition;
    Ref<Health> playerHealth;          // nothing moves or turns once it is 0 or less
    MovementSettings movementSettings;
    MouseLook mouseLook;
    AdvancedSettings advancedSettings;
    float speedCur = 0;                // squared length of the body's velocity, every fixed step [m²/s²]

    bool Grounded() const { return m_IsGrounded; }
    bool Jumping() const { return m_Jumping; }
    // The capsule the ground test uses (the crouch swaps it).
    Ref<CapsuleCollider> m_Capsule;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    GS_STATE(FirstPersonBodyController, speedCur, playerHealth)
    GS_FIELDS(FirstPersonBodyController, cam, movementSettings, mouseLook, advancedSettings, m_Capsule)

private:
    bool Alive() const;
    void LookRotation();
    Quaternion ClampRotationAroundXAxis(Quaternion q) const;
    void GroundCheck();
    void StickToGroundHelper();
    bool CastDown(float distance, RaycastHit& hit) const;

    Ref<Rigidbody> m_RigidBody;
    Quaternion m_CharacterTargetRot{1, 0, 0, 0};
    Quaternion m_CharacterLookedRot{1, 0, 0, 0};   // the body's turn as the look left it last
    Quaternion m_CameraTargetRot{1, 0, 0, 0};
    Vector3 m_GroundContactNormal{0, 1, 0};
    bool m_Jump = false, m_PreviouslyGrounded = false, m_Jumping = false, m_IsGrounded = false;
};
