#pragma once
// Hides and shows parts of a hands model in step with its animations: the grenade in the hand
// goes once the throw is under way and a fresh one appears for the next throw.
#include <string>
#include <vector>

#include "game/player/PlayerBehaviorControl.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Animation.h"
#include "platform/Scene.h"

class ShowHideMesh : public Behaviour {
public:
    struct BehaviorAnimator {
        std::string AnimationName;   // a state that drives the hiding
        GS_RECORD(ShowHideMesh::BehaviorAnimator, AnimationName)
    };

    static inline int NumbBehSound = 1;   // entries of a new BhAnimator

    Ref<PlayerBehaviorControl> plBehaviorContr;   // the model's behaviour control (setting)
    std::vector<Ref<GameObject>> objectForHide = std::vector<Ref<GameObject>>(1);   // the parts
    float percentHide = 0;   // cycle fraction after which the parts hide [0, 1]
    float percentShow = 0;   // cycle fraction after which hidden parts show again, before percentHide [0, 1]
    bool Hide = false;       // the parts are hidden
    Ref<Animator> animator;  // plBehaviorContr's controller, copied at creation
    Ref<WeaponAmmo> Ammo;    // plBehaviorContr's rounds, copied at creation
    std::vector<BehaviorAnimator> BhAnimator = std::vector<BehaviorAnimator>(static_cast<size_t>(NumbBehSound));

    void HideObject();
    void ShowObject();
    void ShowHideObject();

    // The control's CurAnimator and Ammo must be set in the data: its own first frame is later.
    void Awake() override;

    GS_METHODS(ShowHideMesh, HideObject, ShowObject, ShowHideObject)
    GS_FIELDS(ShowHideMesh, plBehaviorContr, objectForHide, percentHide, percentShow, Hide, BhAnimator)
};
