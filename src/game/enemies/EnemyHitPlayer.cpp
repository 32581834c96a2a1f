// The HUD restarts its own flash once it carries one; until then the flash is the tween of the
// screen object "HitEffect".
#include "game/enemies/EnemyHitPlayer.h"

#include "game/levelflow/UIManager.h"
#include "game/player/Health.h"
#include "platform/UI.h"

namespace {
// The HUD's flash, once the HUD has one.
template <class Hud>
TweenAnimation* HudFlash(Hud* hud) {
    if constexpr (requires { hud->HitEffect.Get(); }) return hud ? hud->HitEffect.Get() : nullptr;
    else return nullptr;
}
} // namespace

void EnemyHitPlayer::Strike(GameObject& player, int damage, const Component& attacker) {
    auto* health = player.GetComponent<Health>();
    if (!health) {
        Debug::LogWarning(attacker.GetType().name + " on \"" + attacker.gameObject().Path() + "\": the player object \"" +
                          player.Path() + "\" has no Health; the hit is lost");
        return;
    }
    health->SetDamage(damage);
    RestartHitEffect();
}

void EnemyHitPlayer::RestartHitEffect() {
    TweenAnimation* flash = HudFlash(UIManager::Instance.Get());
    if (!flash)
        if (GameObject* screen = GameObject::Find("HitEffect")) flash = screen->GetComponent<TweenAnimation>();
    if (flash) flash->Restart();
}
