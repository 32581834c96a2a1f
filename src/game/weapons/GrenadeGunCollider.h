#pragma once
// A launched grenade: it bursts on its first contact with anything.
#include "platform/Physics.h"
#include "platform/Scene.h"

class GrenadeGunCollider : public Behaviour {
public:
    float explosionForce = 4;     // push at the centre of the blast [N·s]
    float radius = 10;            // reach of the blast [m]
    Asset<Prefab> explosion;      // the explosion effect
    bool collisionDetect = false; // not consulted
    float timeWait = 2;           // not consulted

    static constexpr int BlastEnemyDamage = 100;   // per enemy body part in range
    static constexpr int BlastPlayerDamage = 90;    // only while the player lives

    void ExecuteExplosion();
    void PlayPartSysExplosion();
    void OnCollisionEnter(Collision& collision) override;

    GS_METHODS(GrenadeGunCollider, ExecuteExplosion, PlayPartSysExplosion)
    GS_FIELDS(GrenadeGunCollider, explosionForce, radius, explosion, collisionDetect, timeWait)
};
