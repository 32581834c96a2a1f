#pragma once
// The death camera: once the player is dead the weapon in hand disappears and the camera
// becomes a loose solid body that drops to the ground.
#include "game/player/Health.h"
#include "game/weapons/ChangingGun.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

class DropCamera : public Behaviour {
public:
    Ref<Rigidbody> rbCamera;          // the camera's own body: kinematic, no gravity while alive
    Ref<Collider> colliderCamera;     // the camera's collider: a trigger while alive
    Ref<Health> playerHealth;
    Ref<ChangingGunSystem::ChangingGun> playerCurrentGun;   // the player's weapon switch

    void Start() override;
    void Update() override;

    GS_FIELDS(DropCamera, rbCamera, colliderCamera, playerHealth, playerCurrentGun)
};
