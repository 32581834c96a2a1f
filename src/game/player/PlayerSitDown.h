#pragma once
// Crouching: the body drops by CrouchDrop and swaps its standing capsule for the crouched one while
// the camera slides down to the crouched marker; getting up reverses it. Inside a tunnel zone the
// player stays down after the crouch button is released and gets up by itself on leaving it.
#include "game/player/FirstPersonBodyController.h"
#include "game/player/Health.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class PlayerSitDown : public Behaviour {
public:
    static constexpr float CrouchDrop = 0.28f;     // the body's drop on crouching [m]
    static constexpr float CameraSpeed = 4.0f;     // the camera's slide [m/s]

    Ref<Transform> cameraPlayer;     // the camera
    Ref<Transform> posSitDown;       // marks the crouched camera height
    Ref<Transform> posStandtUp;      // marks the standing camera height
    Ref<GameObject> GunColUp;        // shown while standing
    Ref<GameObject> GunColDown;      // shown while crouched
    // The body's two capsules. Unset, they are the same object's first and second capsule
    // (a reference by path names an object's first component of a type).
    Ref<CapsuleCollider> StandUp;
    Ref<CapsuleCollider> SitDown;
    bool inTunnel = false;           // inside a low tunnel zone: no getting up
    bool stateSitDown = false;       // the camera has reached the crouched height
    bool SetPositionSit = false;     // crouch requested and the body lowered
    Vector3 playerVector{0, 0, 0};   // working copy of the camera's position [m]
    Ref<Health> playerHealth;                            // the same object's, at the first frame
    Ref<FirstPersonBodyController> rbFirstPresonController;   // the same object's, at the first frame

    void Start() override;
    void Update() override;

    void ChangingInTunnel(bool value) { inTunnel = value; }

    GS_METHODS(PlayerSitDown, ChangingInTunnel)
    GS_STATE(PlayerSitDown, stateSitDown, SetPositionSit, playerVector, playerHealth, rbFirstPresonController)
    GS_FIELDS(PlayerSitDown, cameraPlayer, posSitDown, posStandtUp, GunColUp, GunColDown, StandUp, SitDown, inTunnel)

private:
    void ShowPosture(bool crouched);
};
