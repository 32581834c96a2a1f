/*
 * Polls the player's health each frame and, once it is 0 or less, reapplies the same settings
 * every frame, so the switch needs no flag and a weapon model shown again is hidden again.
 */
#include "game/player/DropCamera.h"

void DropCamera::Start() {
    if (!rbCamera || !colliderCamera || !playerHealth)
        Debug::LogError("DropCamera on \"" + gameObject().Path() +
                        "\": fields \"rbCamera\", \"colliderCamera\" and \"playerHealth\" must be set; the camera will not fall");
}

void DropCamera::Update() {
    if (!playerHealth || playerHealth->health > 0) return;
    if (playerCurrentGun)
        if (GameObject* model = playerCurrentGun->CurrentAnimator.gameObjForAnimator.Get()) model->SetActive(false);
    if (colliderCamera) colliderCamera->isTrigger = false;
    if (rbCamera) {
        rbCamera->isKinematic = false;
        rbCamera->useGravity = true;
    }
}
