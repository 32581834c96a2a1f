#pragma once
// Starts an enemy's sounds at set points of listed animation states: a footstep at the middle
// of every walk cycle, a growl as an attack begins. It only reads the animation controller.
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Scene.h"

class EnemyPlaySound : public Behaviour {
public:
    struct AnimationList {
        std::string animationName;          // a state of the enemy's controller
        float percentStart = 0;             // point of each play at which the sound starts [0, 1]
        Ref<AudioSource> audioForAnimation;
        GS_RECORD(EnemyPlaySound::AnimationList, animationName, percentStart, audioForAnimation)
    };

    static inline int numAnimation = 1;     // rows a new component starts with

    std::vector<AnimationList> animList = std::vector<AnimationList>(static_cast<size_t>(numAnimation));

    void Start() override;
    void FixedUpdate() override;

    GS_FIELDS(EnemyPlaySound, animList)

private:
    Ref<Animator> animator;
};
