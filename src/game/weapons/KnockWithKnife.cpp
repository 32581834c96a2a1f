/*
 * Each fixed step works out from the playing state and its cycle time whether the blade is live,
 * and trigger entries deal damage only while Activate is set.
 */
#include "game/weapons/KnockWithKnife.h"

#include "game/enemies/EnemyDamage.h"
#include "platform/CycleTime.h"

void KnockWithKnife::FixedUpdate() { ActivateKnockKnife(); }

void KnockWithKnife::ActivateKnockKnife() {
    // Cleared first, so a missing control or animator, or a state outside Behavior, leaves the
    // blade harmless.
    Activate = false;
    if (!plBehavior || !plBehavior->CurAnimator) return;
    AnimatorStateInfo info = plBehavior->CurAnimator->GetCurrentAnimatorStateInfo(0);
    float t = info.normalizedTime;
    for (const auto& swing : Behavior)
        if (info.IsName(swing.AnimationName) && t < CycleTime::Point(t, percent)) Activate = true;
}

void KnockWithKnife::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (!Activate || !go.CompareTag("HitedEnemy")) return;
    if (auto* damage = go.GetComponent<EnemyDamage>()) damage->SetDamage(Damage);
    if (ParticleHited) {
        Transform& at = other.transform();
        if (GameObject* effect = Instantiate(*ParticleHited, at.position(), at.rotation())) Destroy(effect, 0.5f);
    }
}
