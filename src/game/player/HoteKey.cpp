/*
 * Loads scene 0 on the restart button and rewrites both look sensitivities every fixed step, 0.5
 * while Scope is set and 2 otherwise, so values set elsewhere do not last.
 */
#include "game/player/HoteKey.h"

#include "game/player/PlayerManager.h"
#include "platform/Input.h"

void HoteKey::Start() { rbfpc = GetComponent<FirstPersonBodyController>(); }

void HoteKey::FixedUpdate() {
    // The restart discards the level without saving anything.
    if (VirtualInput::GetButtonDown("Reboot")) SceneManager::LoadScene(0);
    if (!rbfpc) return;
    PlayerManager* pm = PlayerManager::Instance.Get();
    float s = pm && pm->Scope ? AimingSensitivity : NormalSensitivity;
    rbfpc->mouseLook.XSensitivity = s;
    rbfpc->mouseLook.YSensitivity = s;
}
