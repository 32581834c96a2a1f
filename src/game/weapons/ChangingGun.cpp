/*
 * Runs a weapon switch as a small state machine spread over several updates. A button press copies
 * a roster entry into NextAnimator and raises changeAnimation; ListenerAnimations then makes the
 * current model hide, waits for that animation, and swaps. CurrentAnimator and NextAnimator are
 * copies of roster entries, so later edits to the roster do not reach them.
 */
#include "game/weapons/ChangingGun.h"

#include "game/levelflow/UIManager.h"

namespace ChangingGunSystem {

void ChangingGun::Start() {
    if (UIManager* ui = UIManager::Instance.Get()) counterAmmo = ui->counterAmmo;
    playerHealth = GetComponent<Health>();
    SearchCurrentAnimation();
}

void ChangingGun::Update() {
    // At zero health, or with no Health on the object, a switch under way stands still.
    if (playerHealth && playerHealth->health > 0) ListenerAnimations();
}

void ChangingGun::WeaponСhange(std::string SwitchNbr) {
    static const char* const numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (const char* n : numbers)
        if (SwitchNbr == n) GetAnimatorByButtonName(SwitchNbr);
}

void ChangingGun::SearchCurrentAnimation() {
    for (size_t i = 0; i < EntAnimList.size(); ++i) {
        // The first flagged entry wins, and its model is the one activated; later flags are
        // ignored.
        if (!EntAnimList[i].currentAnimator) continue;
        if (i >= static_cast<size_t>(MaxWeapons)) return;
        CurrentAnimator.CopyValues(EntAnimList[i]);
        if (CurrentAnimator.gameObjForAnimator) CurrentAnimator.gameObjForAnimator->SetActive(true);
        PointCounterAt(CurrentAnimator);
        return;
    }
}

void ChangingGun::GetAnimatorByButtonName(std::string butName) {
    // A press for the weapon in hand is dropped, and so is one made during a switch, so
    // NextAnimator cannot change before the swap uses it.
    if (CurrentAnimator.buttonName == butName || changeAnimation) return;
    size_t n = std::min(EntAnimList.size(), static_cast<size_t>(MaxWeapons));
    for (size_t i = 0; i < n; ++i) {
        // If two entries share a button, the one earlier in the roster is taken.
        if (EntAnimList[i].buttonName != butName) continue;
        NextAnimator.CopyValues(EntAnimList[i]);
        // The HUD follows the next weapon at once, before the models are swapped.
        PointCounterAt(NextAnimator);
        changeAnimation = true;
        return;
    }
}

void ChangingGun::ListenerAnimations() {
    if (!changeAnimation) return;
    PlayerBehaviorControl* current = CurrentAnimator.scriptAnimators.Get();
    // Asked again on each update until the swap, since the model may take several updates to enter
    // its hide state.
    if (current && current->plrBehavior) current->plrBehavior->NextBehavior = PlayerBehavior::Hide;
    Animator* animator = CurrentAnimator.animatorObject.Get();
    if (!animator) {
        // A roster fault: without its controller the model never reaches its put-away.
        if (!warnedNoAnimator_)
            Debug::LogError("ChangingGun on \"" + gameObject().Path() + "\": weapon \"" + CurrentAnimator.animationName +
                            "\" has no animatorObject, so it cannot be put away");
        warnedNoAnimator_ = true;
        return;
    }
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // Both tests are needed, because another state can also be past 0.8. Idle at 0.9 keeps
    // waiting, Hide at 0.79 waits too, and Hide at 0.8 swaps.
    if (!info.IsName("BaseLayer.Hide") || info.normalizedTime < 0.8f) return;
    // The old model must be switched off before the next line clears the only reference used here
    // to reach it.
    if (CurrentAnimator.gameObjForAnimator) CurrentAnimator.gameObjForAnimator->SetActive(false);
    CurrentAnimator.ResetAllValues();
    CurrentAnimator.CopyValues(NextAnimator);
    if (CurrentAnimator.gameObjForAnimator) CurrentAnimator.gameObjForAnimator->SetActive(true);
    if (PlayerBehaviorControl* next = CurrentAnimator.scriptAnimators.Get(); next && next->plrBehavior) {
        PlayerBehaviorListener& listener = *next->plrBehavior;
        // The new model starts by taking its weapon out, with Idle queued to follow.
        listener.CurrentBehavior = PlayerBehavior::Get;
        listener.NextBehavior = PlayerBehavior::Idle;
        // Hands the listener the new weapon's ammunition along with its behaviour.
        listener.Ammo = next->Ammo;
    }
    // Lowered last; from here GetAnimatorByButtonName accepts presses again.
    changeAnimation = false;
}

void ChangingGun::PointCounterAt(const BlockAnimation& entry) {
    // An entry without a model leaves the label on the weapon it showed before.
    if (counterAmmo && entry.gameObjForAnimator) counterAmmo->Ammo = entry.gameObjForAnimator->GetComponent<WeaponAmmo>();
}

} // namespace ChangingGunSystem
