/*
 * Each frame the behaviour the listener asks for is looked up in the trigger table and compared
 * with the row whose state the animator is playing. A difference sets a trigger and goes back to
 * the listener as CurrentBehavior. SetNewBehavior decides whether the change may happen yet;
 * StopCurAnimation runs after it, so it can still withdraw a trigger set in the same frame.
 */
#include "game/player/PlayerBehaviorControl.h"

#include "platform/CycleTime.h"

using B = PlayerBehavior;

// Stands for "no match": as a request its None behaviour is ignored by ApplyChange, and as the
// current row its "None" trigger name means nothing is reset.
const PlayerBehaviorControl::structTrigger& PlayerBehaviorControl::EmptyRow() {
    static const structTrigger empty("None", "None", B::None);
    return empty;
}

void PlayerBehaviorControl::Start() {
    Ammo = GetComponent<WeaponAmmo>();
    if (plrBehavior) plrBehavior->Ammo = Ammo;
    CurAnimator = GetComponent<Animator>();
    if (!CurAnimator) Debug::LogError("PlayerBehaviorControl on \"" + gameObject().Path() + "\": no Animator on the model");
    if (!plrBehavior)
        Debug::LogError("PlayerBehaviorControl on \"" + gameObject().Path() + "\": plrBehavior names no listener");
    if (!Ammo) Debug::LogError("PlayerBehaviorControl on \"" + gameObject().Path() + "\": no WeaponAmmo on the model");
}

// Start logs which reference is missing; this check then keeps the per-frame code from using it.
bool PlayerBehaviorControl::Ready() const { return CurAnimator && plrBehavior && Ammo; }

void PlayerBehaviorControl::Update() {
    if (!Ready()) return;
    SetNewBehavior();
    StopCurAnimation();
}

const PlayerBehaviorControl::structTrigger& PlayerBehaviorControl::GetCurrentBehavior() const {
    if (!CurAnimator) return EmptyRow();
    AnimatorStateInfo info = CurAnimator->GetCurrentAnimatorStateInfo(0);
    const structTrigger* found = &EmptyRow();
    for (const auto& row : Triggers)
        if (info.IsName(row.AnimationName)) found = &row;
    return *found;
}

const PlayerBehaviorControl::structTrigger& PlayerBehaviorControl::GetNextBehavior() const {
    if (!plrBehavior) return EmptyRow();
    for (const auto& row : Triggers)
        if (row.Behavior == plrBehavior->NextBehavior) return row;
    return EmptyRow();
}

void PlayerBehaviorControl::SetNewBehavior() {
    if (!Ready()) return;
    const structTrigger& cur = GetCurrentBehavior();
    const structTrigger& next = GetNextBehavior();
    if (BlockedAnimation.empty()) {
        ApplyChange(cur, next);
        ChangeBehaviorBlock = false;
        return;
    }
    AnimatorStateInfo info = CurAnimator->GetCurrentAnimatorStateInfo(0);
    float t = info.normalizedTime;
    bool matched = false;
    for (const auto& name : BlockedAnimation) {
        if (!info.IsName(name)) continue;
        matched = true;
        if (t < CycleTime::Point(t, 0.9f)) {
            NameAnimationBlocking = name;
            ChangeBehaviorBlock = true;
            break;
        }
        ChangeBehaviorBlock = false;
    }
    // This earlier point is what really ends a block: between 0.8 and 0.9 of a cycle the loop
    // above sets the block and this test clears it again in the same frame.
    if (ChangeBehaviorBlock && info.IsName(NameAnimationBlocking) && t > CycleTime::Point(t, 0.8f))
        ChangeBehaviorBlock = false;
    if (!ChangeBehaviorBlock) ApplyChange(cur, next);
    // A block outlives its state by one frame: released here, the change follows next frame.
    if (!matched) ChangeBehaviorBlock = false;
}

void PlayerBehaviorControl::ApplyChange(const structTrigger& cur, const structTrigger& next) {
    PlayerBehaviorListener& listener = *plrBehavior;
    // The comparison is with the state being played, not with what was accepted, so a trigger is
    // set again each frame until the animator gets there. An accepted Hide shuts out every other
    // request until the listener leaves it.
    if (next.Behavior == B::None || next.Behavior == cur.Behavior || listener.CurrentBehavior == B::Hide) return;
    if (cur.TriggerName != "None") CurAnimator->ResetTrigger(cur.TriggerName);
    // Recorded before the rounds are checked, so an empty magazine still counts as accepted. The
    // listener also learns from this that a waiting reload was taken.
    listener.CurrentBehavior = next.Behavior;
    if (next.enableAmmo) {
        // An empty magazine plays idle instead; a negative count plays nothing.
        if (Ammo->bulletCount >= 1) CurAnimator->SetTrigger(next.TriggerName);
        else if (Ammo->bulletCount == 0) CurAnimator->SetTrigger("Idle");
    } else {
        CurAnimator->SetTrigger(next.TriggerName);
    }
}

void PlayerBehaviorControl::StopCurAnimation() {
    if (!Ready()) return;
    const structTrigger& cur = GetCurrentBehavior();
    AnimatorStateInfo info = CurAnimator->GetCurrentAnimatorStateInfo(0);
    // A shot trigger left pending when the last round goes would start another shot with nothing
    // loaded, so both kinds are withdrawn.
    if (cur.enableAmmo && info.IsName(cur.AnimationName) && Ammo->bulletCount == 0) {
        CurAnimator->ResetTrigger("Shot");
        CurAnimator->ResetTrigger("AimingShot");
        plrBehavior->CurrentBehavior = B::Idle;
    }
    if (cur.chargingLimit && Ammo->maximalBulletGun == Ammo->bulletCount) {
        CurAnimator->ResetTrigger("Recharge");
        plrBehavior->CurrentBehavior = B::Idle;
    }
}
