#pragma once
// Times a gun's shots from its shooting animations: at a set fraction of each cycle the shot
// sound, the muzzle effect, a round taken and the bullets armed; later in the cycle the second
// action (a casing, a grenade). One shot per cycle of a looping (automatic) state, one per play
// of a single-shot one.
#include <string>
#include <vector>

#include "game/player/Health.h"
#include "game/weapons/GunControlSystem.h"
#include "game/weapons/ParticleSystemControlBase.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Animation.h"
#include "platform/Event.h"
#include "platform/Audio.h"
#include "platform/Scene.h"

class GunControlBehavior : public Behaviour {
public:
    struct AnimationList {
        std::string animationName;      // a shooting state
        float percentStart = 0;         // cycle fraction of the shot [0, 1)
        float percentStartSecond = 0;   // cycle fraction after which the second action comes [0, 1)
        Ref<AudioSource> audioForAnimation;   // the shot sound
        GS_RECORD(GunControlBehavior::AnimationList, animationName, percentStart, percentStartSecond, audioForAnimation)
    };

    static inline int numAnimation = 1;   // entries of a new animList
    // Raised at every shot of any gun that had a round to fire (the round taken, the bullets
    // armed); an empty gun's cycle is no shot. The level's result line counts them.
    static inline Event<> ShotFired;

    Ref<Animator> animator;                     // the model's controller, from the same object
    Ref<WeaponAmmo> Ammo;                       // the model's rounds, from the same object
    Ref<ParticleSystemControlBase> partSysContr;   // the model's effects
    int iteration = 0;                          // the next cycle of the shooting state that has not fired
    bool action = false;                        // a listed state plays this frame
    bool secondAction = false;                  // this shot's second action is done
    bool GunConrlSysEnable = true;              // shots arm the bullets
    Ref<GunControlSystem> gunContrlSys;         // the bullets
    std::string currentAnimation;               // the listed state seen last
    std::vector<AnimationList> animList = std::vector<AnimationList>(static_cast<size_t>(numAnimation));

    void PlaySound();
    void ExecuteAction();
    void ExecuteSecondAction();

    void Start() override;
    void Update() override;

    GS_METHODS(GunControlBehavior, ExecuteAction, ExecuteSecondAction)
    GS_FIELDS(GunControlBehavior, partSysContr, iteration, action, secondAction, GunConrlSysEnable, gunContrlSys,
              currentAnimation, animList)

private:
    Ref<Health> playerHealth_;   // found among the parents at the first frame
};
