#pragma once
// A thrown hand grenade: it spins through the air and explodes when its fuse runs out.
#include "platform/Scene.h"

class GrenadeHand : public Behaviour {
public:
    float explosionForce = 4;     // push at the centre of the blast [N·s]
    float radius = 10;            // reach of the blast [m]
    Asset<Prefab> explosion;      // the explosion effect
    float timeWait = 4;           // the fuse [s]
    float timer = 0;              // [s]
    bool collisionDetect = false; // not consulted

    static constexpr int BlastEnemyDamage = 100;   // per enemy body part in range
    static constexpr int BlastPlayerDamage = 100;

    void ExecuteExplosion();
    void PlayPartSysExplosion();
    void FixedUpdate() override;

    GS_METHODS(GrenadeHand, ExecuteExplosion, PlayPartSysExplosion)
    GS_STATE(GrenadeHand, timer)
    GS_FIELDS(GrenadeHand, explosionForce, radius, explosion, timeWait, collisionDetect)
};
