/*
 * Moves the body and camera between standing and crouched, using two flags as a four-phase cycle.
 * Both clear means standing, SetPositionSit alone going down, both set crouched, and stateSitDown
 * alone getting up. The body shifts at once when a phase begins, while the camera slides over
 * several frames and ends the phase on reaching its marker.
 */
#include "game/player/PlayerSitDown.h"

#include "game/player/PlayerManager.h"
#include "platform/Time.h"

void PlayerSitDown::Start() {
    playerHealth = GetComponent<Health>();
    rbFirstPresonController = GetComponent<FirstPersonBodyController>();
    if (!StandUp || !SitDown) {
        std::vector<CapsuleCollider*> capsules = GetComponents<CapsuleCollider>();
        if (!StandUp && !capsules.empty()) StandUp = capsules[0];
        if (!SitDown && capsules.size() > 1) SitDown = capsules[1];
    }
    if (!cameraPlayer || !posSitDown || !posStandtUp)
        Debug::LogError("PlayerSitDown on \"" + gameObject().Path() +
                        "\": fields \"cameraPlayer\", \"posSitDown\" and \"posStandtUp\" must be set; no crouching");
    if (!StandUp || !SitDown)
        Debug::LogError("PlayerSitDown on \"" + gameObject().Path() +
                        "\": fields \"StandUp\" and \"SitDown\" need two capsule colliders; the body keeps its shape");
}

void PlayerSitDown::Update() {
    if ((playerHealth && playerHealth->health <= 0) || !cameraPlayer || !posSitDown || !posStandtUp) return;
    PlayerManager* pm = PlayerManager::Instance.Get();
    bool sit = pm && pm->Sit;
    Transform& cam = *cameraPlayer;
    Transform& root = transform();
    // Read before the root moves: writing it back below keeps the camera from jumping with the
    // body's 0.28 m shift, so only the slide is seen.
    playerVector = cam.position();
    if (sit && !stateSitDown && !SetPositionSit) {
        SetPositionSit = true;
        root.SetPosition(root.position() - Vector3(0, CrouchDrop, 0));
    }
    // Getting up needs stateSitDown, so a button released halfway down takes effect only once the
    // camera has arrived. The drop and the lift therefore strictly alternate, and -0.28 m is
    // always matched by +0.28 m.
    if (!sit && !inTunnel && stateSitDown && SetPositionSit) {
        SetPositionSit = false;
        root.SetPosition(root.position() + Vector3(0, CrouchDrop, 0));
    }
    if (SetPositionSit) {
        if (cam.position().y > posSitDown->position().y) {
            playerVector.y -= CameraSpeed * Time::deltaTime;
        } else {
            stateSitDown = true;
            // The controller gets its new capsule only at the end of the slide, whereas
            // ShowPosture switches the colliders from the slide's first frame.
            if (rbFirstPresonController && SitDown) rbFirstPresonController->m_Capsule = SitDown;
        }
        cam.SetPosition(playerVector);
        ShowPosture(true);
        return;
    }
    if (stateSitDown) {
        if (cam.position().y < posStandtUp->position().y) {
            playerVector.y += CameraSpeed * Time::deltaTime;
        } else {
            stateSitDown = false;
            if (rbFirstPresonController && StandUp) rbFirstPresonController->m_Capsule = StandUp;
        }
        cam.SetPosition(playerVector);
        ShowPosture(false);
    }
}

// Runs on every frame spent crouched or getting up, but not while standing, so the scene's own
// setup holds until the first crouch.
void PlayerSitDown::ShowPosture(bool crouched) {
    if (GunColUp) GunColUp->SetActive(!crouched);
    if (GunColDown) GunColDown->SetActive(crouched);
    if (SitDown) SitDown->SetEnabled(crouched);
    if (StandUp) StandUp->SetEnabled(!crouched);
}
