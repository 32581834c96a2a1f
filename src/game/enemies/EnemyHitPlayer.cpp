// The player's health and the HUD compile in once they are part of the build; until then the
// health is reached through its listed SetDamage method and the flash through its screen object.
// When both exist the fallback branches here are dead and can go.
#include "game/enemies/EnemyHitPlayer.h"

#include "platform/UI.h"

#if __has_include("game/player/Health.h")
#include "game/player/Health.h"
#define GS_HAS_PLAYER_HEALTH 1
#endif
#if __has_include("game/levelflow/UIManager.h")
#include "game/levelflow/UIManager.h"
#define GS_HAS_HUD 1
#endif

namespace {
// The HUD's flash, once the HUD carries one.
template <class Hud>
[[maybe_unused]] TweenAnimation* HudFlash(Hud* hud) {
    if constexpr (requires { hud->HitEffect.Get(); }) return hud ? hud->HitEffect.Get() : nullptr;
    else return nullptr;
}

// The player's Health component; false when the object has none.
bool DamagePlayer(GameObject& player, int damage) {
#ifdef GS_HAS_PLAYER_HEALTH
    auto* health = player.GetComponent<Health>();
    if (!health) return false;
    health->SetDamage(damage);
    return true;
#else
    for (auto& c : player.components()) {
        if (c->IsDestroyed() || c->GetType().name != "Health") continue;
        std::string error;
        if (c->GetType().CallMethod(c.get(), "SetDamage", Json::array({damage}), error)) return true;
        Debug::LogError("Health.SetDamage on \"" + player.Path() + "\": " + error);
        return true;
    }
    return false;
#endif
}
} // namespace

void EnemyHitPlayer::Strike(GameObject& player, int damage, const Component& attacker) {
    if (!DamagePlayer(player, damage)) {
        Debug::LogWarning(attacker.GetType().name + " on \"" + attacker.gameObject().Path() + "\": the player object \"" +
                          player.Path() + "\" has no Health; the hit is lost");
        return;
    }
    RestartHitEffect();
}

void EnemyHitPlayer::RestartHitEffect() {
    TweenAnimation* flash = nullptr;
#ifdef GS_HAS_HUD
    flash = HudFlash(UIManager::Instance.Get());
#endif
    if (!flash)
        if (GameObject* screen = GameObject::Find("HitEffect")) flash = screen->GetComponent<TweenAnimation>();
    if (flash) flash->Restart();
}
