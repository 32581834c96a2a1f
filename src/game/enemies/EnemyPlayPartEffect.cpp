#include "game/enemies/EnemyPlayPartEffect.h"
#include "platform/CycleTime.h"

#include <cmath>

void EnemyPlayPartEffect::FixedUpdate() {
    if (!EnemyDeath) CheckRows();
    if (EnmHealth && EnmHealth->health <= 0 && !EnemyDeath) {
        EnemyDeath = true;
        for (auto& row : animList)
            if (row.partSys) row.partSys->Stop();
    }
}

void EnemyPlayPartEffect::CheckRows() {
    Animator* a = animator.Get();
    if (!a) return;
    AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    double t = state.normalizedTime;
    double n = CycleTime::Index(t, CycleTime::Infinite::BeforeFirst);
    for (auto& row : animList) {
        ParticleSystem* effect = row.partSys.Get();
        if (!effect || !state.IsName(row.animationName)) continue;
        if (n < 0 || t < row.percentStart + n) continue;
        if (state.loop) {
            // Once per play; the first play also restarts an effect that was stopped.
            if (n != nI) {
                nI = static_cast<int>(n);
                effect->Play();
            } else if (n == 0 && !effect->isPlaying()) {
                effect->Play();
            }
            if (t >= row.percentStop + n) effect->Stop();
        } else if (n == 0) {
            // A single play: on inside the part, off outside it; later plays change nothing.
            if (row.percentStart <= t && t < row.percentStop) effect->Play();
            else effect->Stop();
        }
    }
}
