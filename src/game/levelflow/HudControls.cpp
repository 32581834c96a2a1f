/*
 * Turns named button presses into the UIManager calls behind the HUD's widgets, and keeps the
 * pointer lock in step with the pause panel. Update polls the buttons each frame; disabling the
 * component frees the pointer and releases the held actions, as no later poll would see their
 * release.
 */
#include "game/levelflow/HudControls.h"

#include "game/ads/AdPause.h"
#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "platform/Input.h"

namespace {
constexpr const char* kWeapons[] = {"Weapon0", "Weapon1", "Weapon2", "Weapon3", "Weapon4",
                                    "Weapon5", "Weapon6", "Weapon7", "Weapon8", "Weapon9"};
} // namespace

void HudControls::OnEnable() { Cursor::SetLocked(true); }

void HudControls::Update() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    // A full-screen advertisement has the screen: no touch reaches the HUD's buttons.
    if (AdPause::active()) return;
    const bool paused = ui->PausePanel && ui->PausePanel->activeInHierarchy();
    // Locked and paused should always differ; when they are equal the lock is out of step and is
    // set again.
    if (Cursor::locked() == paused) Cursor::SetLocked(!paused);
    struct Held {
        const char* button;
        void (UIManager::*call)(bool);
    };
    // Held actions get true on the press and false on the release, so a new one needs only a row
    // here.
    static constexpr Held held[] = {{"Run", &UIManager::Run}, {"Reload", &UIManager::Reload}, {"Jump", &UIManager::jump}};
    for (const Held& h : held) {
        if (TouchControls::GetButtonDown(h.button)) (ui->*h.call)(true);
        if (TouchControls::GetButtonUp(h.button)) (ui->*h.call)(false);
    }
    if (TouchControls::GetButtonDown("Aim")) ui->Scope();
    if (TouchControls::GetButtonDown("Crouch")) ui->Sit();
    if (TouchControls::GetButtonDown("Heal")) ui->HealthFullBtn();
    if (TouchControls::GetButtonDown("Pause")) {
        // The same button closes the pause menu it opened.
        if (ui->PausePanel && ui->PausePanel->activeSelf()) ui->ResumeBtn();
        else ui->PauseBtn();
    }
    // The limit of 10 keeps n inside kWeapons even if weaponButtons is set higher.
    for (int n = 0; n < weaponButtons && n < 10; ++n)
        if (TouchControls::GetButtonDown(kWeapons[n])) ui->switchGun(n);
}

void HudControls::OnDisable() {
    Cursor::SetLocked(false);
    UIManager* ui = UIManager::Instance.Get();
    if (!ui || !PlayerManager::Instance) return;
    // Sent whether or not the button was down, so these calls must tolerate a release without a
    // press.
    ui->Run(false);
    ui->Reload(false);
    ui->jump(false);
}
