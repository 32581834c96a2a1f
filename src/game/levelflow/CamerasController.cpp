/*
 * Switches the view between the real cameras and, separately, between the virtual cameras, and
 * runs two timed cutscenes on top of that. Active_Cam and Active_VCam record what is showing, and
 * the Switch methods turn that off before turning the new one on, so a camera switched on
 * elsewhere would escape them. Both cutscenes go to the main camera and step through virtual
 * cameras with waits between. Prev_VCam lets the kill cutscene reuse two cameras for any number of
 * shots.
 */
#include "game/levelflow/CamerasController.h"

#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/TuortialManager.h"

Ref<CamerasController> CamerasController::Instance;

void CamerasController::Awake() {
    Instance = this;
    // These record the cameras taken to be showing at the start without switching them on, so the
    // scene must already have them active.
    Active_Cam = GetCam(Cameras::FPP_Person);
    Active_VCam = GetVCam(VCameras::GroundCam);
}

void CamerasController::Start() {
    Transform* player = GameManager::Instance && GameManager::Instance->FPP_Player
                            ? &GameManager::Instance->FPP_Player->transform()
                            : nullptr;
    SetFollowLookAtVCams(VCameras::GroundCam, player, player);
}

// A negative value from SwitchCamsByValue becomes a huge size_t and fails the same range check as
// one past the end. The result can also be null when the entry holds no camera.
GameObject* CamerasController::GetCam(Cameras C_Type) const {
    size_t i = static_cast<size_t>(C_Type);
    if (i >= Cams.size()) {
        Debug::LogError("CamerasController on \"" + gameObject().Path() + "\": Cams has no entry " + std::to_string(i));
        return nullptr;
    }
    return Cams[i].Cam.Get();
}

VirtualCamera* CamerasController::GetVCam(VCameras VC_Type) const {
    size_t i = static_cast<size_t>(VC_Type);
    if (i >= CVCs.size()) {
        Debug::LogError("CamerasController on \"" + gameObject().Path() + "\": CVCs has no entry " + std::to_string(i));
        return nullptr;
    }
    return CVCs[i].vCam.Get();
}

void CamerasController::SetFollowLookAtVCams(VCameras VC_Type, Transform* LookAt, Transform* Follow) {
    VirtualCamera* v = GetVCam(VC_Type);
    if (!v) return;
    // Without a Follow target the camera follows what it looks at. Passing null for both clears
    // both.
    v->Follow = Follow ? Follow : LookAt;
    v->LookAt = LookAt;
}

// Copies the pose once, so the camera does not track LookAt afterwards. A null LookAt leaves the
// camera where it is.
void CamerasController::SetKillTransformLook(VCameras VC_Type, Transform* LookAt) {
    VirtualCamera* v = GetVCam(VC_Type);
    if (!v || !LookAt) return;
    v->transform().SetPositionAndRotation(LookAt->position(), LookAt->rotation());
}

void CamerasController::SwitchCams(Cameras C_Type, bool SetCamRot) {
    // Prev_Cam receives the camera being switched to; the one being left is still in Active_Cam.
    Prev_Cam = GetCam(C_Type);
    SwitchCams(Prev_Cam.Get(), SetCamRot);
}

void CamerasController::SwitchCams(GameObject* PrevCam, bool SetCamRot) {
    // Switching off comes before switching on, so asking for the camera already showing ends with
    // it on. A null PrevCam leaves no camera showing.
    if (Active_Cam) Active_Cam->SetActive(false);
    // Reads the pose of the outgoing camera, so it has to run before Active_Cam is replaced.
    if (SetCamRot && PrevCam && Active_Cam)
        PrevCam->transform().SetPositionAndRotation(Active_Cam->transform().position(), Active_Cam->transform().rotation());
    Active_Cam = PrevCam;
    if (PrevCam) PrevCam->SetActive(true);
}

void CamerasController::SwitchVCams(VCameras VC_Type, bool updatePrev_VCam) { SwitchVCams(GetVCam(VC_Type), updatePrev_VCam); }

void CamerasController::SwitchVCams(VirtualCamera* vCam, bool updatePrev_VCam) {
    // Saved before Active_VCam is overwritten. Callers pass false when Prev_VCam should keep what
    // it holds.
    if (updatePrev_VCam) Prev_VCam = Active_VCam;
    if (Active_VCam) {
        // Lowered to 8 and switched off first, so that switching to the same camera still ends at
        // priority 12 and active.
        Active_VCam->Priority = InactivePriority;
        Active_VCam->gameObject().SetActive(false);
    }
    Active_VCam = vCam;
    if (vCam) {
        vCam->gameObject().SetActive(true);
        vCam->Priority = ActivePriority;
    }
}

void CamerasController::StartWaveCutScene(Ref<Transform> EnemyTr, Ref<Transform> WaveTr, Ref<Transform> EnemySpawnPoint) {
    StartRoutine(WaveCutScene(EnemyTr, WaveTr, EnemySpawnPoint));
}

// The list is taken by value and moved into the routine, which outlives this call and needs shots
// of its own.
void CamerasController::StartKillWaveCutScene(std::vector<LvLManager::KillWavecut> killWavecuts) {
    StartRoutine(WavekillCutScene(std::move(killWavecuts)));
}

Routine CamerasController::WaveCutScene(Ref<Transform> EnemyTr, Ref<Transform> WaveTr, Ref<Transform> EnemySpawnPoint) {
    // Must stay a named local: its destructor lowers cutScenesPlaying when the routine ends,
    // including at the co_return below.
    CutScenePlaying playing(this);
    SwitchCams(Cameras::Main_Cam, false);
    SetFollowLookAtVCams(VCameras::ZombiesCutSceneCam, EnemyTr.Get(), EnemySpawnPoint.Get());
    SwitchVCams(VCameras::ZombiesCutSceneCam, true);
    if (MainMenuController::currentModeSelect() == 2) {
        // Flying levels stay on the enemies' view.
        co_await Wait(2);
        co_await Wait(2);
        co_return;
    }
    // Outside mode 2 the waits add up to 10 s: 5 on the enemies, 3 on the wave point and 2 on the
    // ground view before first person returns.
    co_await Wait(5);
    SetFollowLookAtVCams(VCameras::WaveCutSceneCam, WaveTr.Get(), WaveTr.Get());
    SwitchVCams(VCameras::WaveCutSceneCam, false);
    co_await Wait(3);
    SwitchVCams(VCameras::GroundCam, false);
    co_await Wait(2);
    SwitchCams(GetCam(Cameras::FPP_Person), false);
}

Routine CamerasController::WavekillCutScene(std::vector<LvLManager::KillWavecut> killWavecuts) {
    CutScenePlaying playing(this);
    // The first two shots are read without further checks below, so shorter lists have to stop
    // here.
    if (killWavecuts.size() < 2) {
        Debug::LogError("CamerasController: the kill cutscene needs at least two shots (LvLManager.KillCut has " +
                        std::to_string(killWavecuts.size()) + ")");
        co_return;
    }
    size_t index = 0;
    SwitchCams(Cameras::Main_Cam, false);
    SetKillTransformLook(VCameras::KillFirstCutScene, killWavecuts[0].KillWaveCutScene.Get());
    SwitchVCams(VCameras::KillFirstCutScene, true);
    co_await Wait(killWavecuts[0].time);
    index = 1;
    SetKillTransformLook(VCameras::KillSecondCutScene, killWavecuts[1].KillWaveCutScene.Get());
    // Passing true puts the first kill camera in Prev_VCam, which makes it the one to place for
    // shot 2.
    SwitchVCams(VCameras::KillSecondCutScene, true);
    co_await Wait(killWavecuts[1].time);
    // The two kill cameras take turns: the one not showing is placed at the next shot.
    for (index = 2; index < killWavecuts.size(); ++index) {
        // Shot 2 takes the first kill camera and the switch stores the second in Prev_VCam, so
        // shot 3 takes the second, and so on. A shot without a transform keeps that camera's last
        // pose.
        if (VirtualCamera* next = Prev_VCam.Get()) {
            next->transform().SetPositionAndRotation(
                killWavecuts[index].KillWaveCutScene ? killWavecuts[index].KillWaveCutScene->position() : next->transform().position(),
                killWavecuts[index].KillWaveCutScene ? killWavecuts[index].KillWaveCutScene->rotation() : next->transform().rotation());
            SwitchVCams(next, true);
        }
        // Outside the check above, so the shot's time passes even when there was no camera to
        // place.
        co_await Wait(killWavecuts[index].time);
    }
    SwitchVCams(VCameras::GroundCam, false);
    co_await Wait(2);
    if (UIManager::Instance && UIManager::Instance->GameControllPanel) UIManager::Instance->GameControllPanel->SetActive(true);
    SwitchCams(GetCam(Cameras::FPP_Person), false);
    if (GameManager::Instance) GameManager::Instance->Mark_EnemyLoc = true;
    // The routine still counts as a playing cutscene during this wait, so steps added here prolong
    // CutSceneOwnsCamera.
    co_await Wait(2);
    // A level's tutorial comes with the level's template, made after the scene was read, so a
    // scene that names none uses the running level's own.
    ::TuortialManager* tutorial = GameManager::Instance ? GameManager::Instance->TuortialManager.Get() : nullptr;
    if (!tutorial) tutorial = FindObjectOfType<::TuortialManager>();
    if (tutorial) tutorial->tuortialClick();
}
