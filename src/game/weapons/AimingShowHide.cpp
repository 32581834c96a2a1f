/*
 * Polls the player's behaviour at each fixed step and hides the crosshair during the three aiming
 * behaviours. Start fetches both references, and without either one the step does nothing.
 */
#include "game/weapons/AimingShowHide.h"

#include "game/levelflow/UIManager.h"

void AimingShowHide::Start() {
    plBehaviorListnr = GetComponent<PlayerBehaviorListener>();
    if (UIManager* ui = UIManager::Instance.Get()) Aiming = ui->AimingImage;
}

void AimingShowHide::FixedUpdate() {
    if (!plBehaviorListnr || !Aiming) return;
    PlayerBehavior b = plBehaviorListnr->CurrentBehavior;
    bool show = b != PlayerBehavior::Aiming && b != PlayerBehavior::AimingShot && b != PlayerBehavior::AimingWalk;
    // Switched only on a change.
    if (show == Actived) return;
    Aiming->SetActive(show);
    Actived = show;
}
