#pragma once
// Fires the animation trigger of each new behaviour, once per change: the trigger of the
// behaviour that is left is reset first, so a stale trigger never replays an old animation.
#include <string>

#include "game/enemies/EnemyBehaviorControl.h"
#include "platform/Scene.h"

class EnemyAnimationControl : public Behaviour {
public:
    EnemyBehaviorList currentBehavior = EnemyBehaviorList::None;   // whose trigger was set last
    EnemyBehaviorList nextBehavior = EnemyBehaviorList::None;      // read this fixed step

    void Start() override;
    void FixedUpdate() override;

    // The trigger of the first table row with this behaviour; "" when no row has it.
    std::string FindTriggerAnimation(EnemyBehaviorList behavior) const;
    void ChangingAnimation();

    GS_STATE(EnemyAnimationControl, currentBehavior, nextBehavior)
    GS_FIELDS(EnemyAnimationControl)

private:
    const std::string& TriggerOf(EnemyBehaviorList behavior) const;
    Ref<EnemyBehaviorControl> enemyBehContr;
};
