/*
 * Turns the first collision into one blast: the effect, then damage and push, then destruction of
 * the grenade. The destroyed check turns away further contacts after that.
 */
#include "game/weapons/GrenadeGunCollider.h"

#include "game/weapons/Explosion.h"

void GrenadeGunCollider::PlayPartSysExplosion() { Explosion::PlayEffect(explosion.get(), transform().position()); }

void GrenadeGunCollider::ExecuteExplosion() {
    PlayPartSysExplosion();
    Explosion blast;
    blast.enemyDamage = BlastEnemyDamage;
    blast.playerDamage = BlastPlayerDamage;
    // A player already at zero health takes no more damage.
    blast.onlyLivingPlayer = true;
    blast.explosionForce = explosionForce;
    blast.radius = radius;
    blast.Explode(transform().position());
}

void GrenadeGunCollider::OnCollisionEnter(Collision&) {
    // Several contacts can begin in one step; the grenade bursts once.
    if (gameObject().IsDestroyed()) return;
    ExecuteExplosion();
    Destroy(&gameObject());
}
