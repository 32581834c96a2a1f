#pragma once
// Holds an enemy's current behaviour and its table of behaviour, animation state and trigger.
// Besides the decision component writing it, the animation controller can pull it back: when a
// listed state starts a new play cycle by itself (an attack ends and the controller returns to
// idle on its own), the behaviour follows the state.
#include <string>
#include <vector>

#include "game/enemies/EnemyBehaviorList.h"
#include "platform/Animation.h"
#include "platform/Scene.h"

class EnemyBehaviorControl : public Behaviour {
public:
    // One row of the table.
    struct Behaviors {
        std::string animationName;   // a state of the enemy's controller that shows this behaviour
        EnemyBehaviorList Behavior = EnemyBehaviorList::None;
        std::string triggerName;     // the controller trigger that starts it
        GS_RECORD(EnemyBehaviorControl::Behaviors, animationName, Behavior, triggerName)
    };

    static inline int numBehavior = 1;   // rows a new component starts with

    EnemyBehaviorList CurrentBehavior = EnemyBehaviorList::None;   // Idle from the first frame on
    Ref<Animator> animator;              // the same object's, taken in the first frame
    std::vector<Behaviors> behList = std::vector<Behaviors>(static_cast<size_t>(numBehavior));

    void Start() override;
    void FixedUpdate() override;

    // Pulls the behaviour back from the controller: a listed state in the first tenth of a play
    // cycle that belongs to another behaviour becomes the current behaviour.
    void GetCurrentState();

    GS_STATE(EnemyBehaviorControl, CurrentBehavior)
    GS_FIELDS(EnemyBehaviorControl, behList)
};
