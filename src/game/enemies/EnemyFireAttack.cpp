/*
 * Hands each particle contact with the player to EnemyHitPlayer::Strike, without asking for
 * health.
 */
#include "game/enemies/EnemyFireAttack.h"

#include "game/enemies/EnemyHitPlayer.h"

void EnemyFireAttack::OnParticleCollision(GameObject& other) {
    if (other.CompareTag("Player")) EnemyHitPlayer::Strike(other, Damage, *this);
}
