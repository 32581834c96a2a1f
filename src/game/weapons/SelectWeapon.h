#pragma once
// Plays a sound at the start of every cycle of one animation of a hands model (the take-out).
#include <string>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Scene.h"

class SelectWeapon : public Behaviour {
public:
    Ref<Animator> plAnimator;   // the model's controller, from the same object
    Ref<AudioSource> sound;
    std::string AnimationName;
    int iterator = 0;           // the next cycle that has not sounded yet

    void Start() override;
    void FixedUpdate() override;

    GS_STATE(SelectWeapon, iterator)
    GS_FIELDS(SelectWeapon, sound, AnimationName)
};
