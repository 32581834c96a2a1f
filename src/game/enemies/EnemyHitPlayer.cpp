/*
 * Takes health from the player for one enemy hit, then replays the HUD's flash; a player object
 * without Health gets neither, only a warning in the log.
 */
#include "game/enemies/EnemyHitPlayer.h"

#include "game/levelflow/UIManager.h"
#include "game/player/Health.h"
#include "platform/UI.h"

void EnemyHitPlayer::Strike(GameObject& player, int damage, const Component& attacker) {
    auto* health = player.GetComponent<Health>();
    if (!health) {
        Debug::LogWarning(attacker.GetType().name + " on \"" + attacker.gameObject().Path() + "\": the player object \"" +
                          player.Path() + "\" has no Health; the hit is lost");
        return;
    }
    health->SetDamage(damage);
    // Reached only when the damage was passed on, so the flash does not appear for a lost hit.
    RestartHitEffect();
}

void EnemyHitPlayer::RestartHitEffect() {
    // A scene without the HUD (a test, a tool) has no flash to show.
    if (UIManager* hud = UIManager::Instance.Get())
        if (TweenAnimation* flash = hud->HitEffect.Get()) flash->Restart();
}
