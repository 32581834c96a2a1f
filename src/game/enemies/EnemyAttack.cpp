/*
 * Forwards a touch by the player to EnemyHitPlayer::Strike; without a health reference nothing is
 * dealt.
 */
#include "game/enemies/EnemyAttack.h"

#include "game/enemies/EnemyHitPlayer.h"

void EnemyAttack::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") || !Enemyhealth || Enemyhealth->health <= 0) return;
    EnemyHitPlayer::Strike(other.gameObject(), Damage, *this);
}
