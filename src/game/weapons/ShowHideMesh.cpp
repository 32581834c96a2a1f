/*
 * ShowHideObject compares the playing state's cycle time with two thresholds and switches the
 * parts through HideObject and ShowObject, which keep Hide in step. It does nothing unless Awake
 * obtained both the animator and the ammo.
 */
#include "game/weapons/ShowHideMesh.h"

#include "platform/CycleTime.h"

void ShowHideMesh::Awake() {
    if (!plBehaviorContr) {
        Debug::LogError("ShowHideMesh on \"" + gameObject().Path() + "\": plBehaviorContr names nothing");
        return;
    }
    animator = plBehaviorContr->CurAnimator;
    Ammo = plBehaviorContr->Ammo;
    if (!animator || !Ammo)
        Debug::LogError("ShowHideMesh on \"" + gameObject().Path() +
                        "\": the PlayerBehaviorControl needs CurAnimator and Ammo set in the data");
}

void ShowHideMesh::HideObject() {
    for (auto& o : objectForHide)
        if (o) o->SetActive(false);
    Hide = true;
}

void ShowHideMesh::ShowObject() {
    for (auto& o : objectForHide)
        if (o) o->SetActive(true);
    Hide = false;
}

void ShowHideMesh::ShowHideObject() {
    if (!animator || !Ammo) return;
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    float t = info.normalizedTime;
    bool named = false;
    for (const auto& entry : BhAnimator) {
        if (!info.IsName(entry.AnimationName)) continue;
        named = true;
        if (!Hide && t > CycleTime::Point(t, percentHide)) HideObject();
        // Needs percentShow below percentHide, or no time fits: with 0.1 and 0.5, parts hidden
        // past 0.5 return once the next cycle passes 0.1.
        if (Hide && CycleTime::Point(t, percentShow) < t && t < CycleTime::Point(t, percentHide)) ShowObject();
    }
    // Outside the listed states a part shows only while rounds (grenades) remain.
    if (!named && Ammo->bulletCount >= 1) ShowObject();
}
