#pragma once
// Weapon switching on the player root: the current model puts its weapon away, and at 80 % of
// that animation the models are swapped and the new one takes its weapon out.
#include <string>
#include <vector>

#include "game/player/Health.h"
#include "game/player/PlayerBehaviorControl.h"
#include "game/weapons/CountAmmo.h"
#include "platform/Animation.h"
#include "platform/Scene.h"

namespace ChangingGunSystem {

class ChangingGun : public Behaviour {
public:
    // One weapon model of the roster.
    struct BlockAnimation {
        std::string animationName;               // the model's name ("HandsGun"); crates recognise weapons by it
        bool currentAnimator = false;            // the weapon shown when the level starts
        Ref<Animator> animatorObject;            // the model's controller
        std::string buttonName;                  // the weapon number as text, "0".."9"
        Ref<GameObject> gameObjForAnimator;      // the model's object
        Ref<PlayerBehaviorControl> scriptAnimators;   // the model's behaviour control

        void CopyValues(const BlockAnimation& other) { *this = other; }
        void ResetAllValues() { *this = BlockAnimation{}; }

        GS_RECORD(ChangingGunSystem::ChangingGun::BlockAnimation, animationName, currentAnimator, animatorObject,
                  buttonName, gameObjForAnimator, scriptAnimators)
    };

    static constexpr int MaxWeapons = 10;   // weapon numbers 0..9

    std::vector<BlockAnimation> EntAnimList = std::vector<BlockAnimation>(MaxWeapons);   // one per model
    BlockAnimation CurrentAnimator;   // the weapon shown now
    BlockAnimation NextAnimator;      // the weapon being switched to
    bool changeAnimation = false;     // a switch is under way
    Ref<CountAmmo> counterAmmo;       // the HUD's ammunition label
    Ref<Health> playerHealth;         // from the same object

    // Weapon buttons name the weapon number, "0".."9"; any other text does nothing.
    void WeaponСhange(std::string SwitchNbr);
    void GetAnimatorByButtonName(std::string butName);
    void SearchCurrentAnimation();
    void ListenerAnimations();

    void Start() override;
    void Update() override;

    GS_METHODS(ChangingGun, WeaponСhange, GetAnimatorByButtonName)
    GS_STATE(ChangingGun, changeAnimation, playerHealth)
    GS_FIELDS(ChangingGun, EntAnimList, CurrentAnimator, NextAnimator, counterAmmo)

private:
    void PointCounterAt(const BlockAnimation& entry);
    bool warnedNoAnimator_ = false;
};

} // namespace ChangingGunSystem
