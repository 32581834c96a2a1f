/*
 * Counts a fuse in fixed steps and, when it runs out, plays the effect, applies the blast and
 * destroys the grenade. Until then each step turns it about its own axes.
 */
#include "game/weapons/GrenadeHand.h"

#include "game/weapons/Explosion.h"
#include "platform/Time.h"

void GrenadeHand::PlayPartSysExplosion() { Explosion::PlayEffect(explosion.get(), transform().position()); }

void GrenadeHand::ExecuteExplosion() {
    PlayPartSysExplosion();
    Explosion blast;
    blast.enemyDamage = BlastEnemyDamage;
    blast.playerDamage = BlastPlayerDamage;
    blast.explosionForce = explosionForce;
    blast.radius = radius;
    blast.Explode(transform().position());
}

void GrenadeHand::FixedUpdate() {
    if (gameObject().IsDestroyed()) return;
    float dt = Time::deltaTime;
    timer += dt;
    if (timer >= timeWait) {
        ExecuteExplosion();
        Destroy(&gameObject());
        return;
    }
    // A 0.02 s step turns it by 0.6 about y, then 2.4 about z.
    transform().Rotate(Vector3(0, 30 * dt, 0), Space::Self);
    transform().Rotate(Vector3(0, 0, 120 * dt), Space::Self);
}
