#pragma once
// The level's two real cameras (first person, cutscene) and its virtual cameras, and the two
// cutscenes that show an arriving wave: the wave cutscene (the enemies, their gathering point,
// the ground view) and the kill cutscene (a level's authored shots).
#include <vector>

#include "game/level/LvLManager.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/VirtualCamera.h"

class CamerasController : public Behaviour {
public:
    enum class VCameras : int32_t { GroundCam = 0, ZombiesCutSceneCam = 1, WaveCutSceneCam = 2, KillFirstCutScene = 3, KillSecondCutScene = 4 };
    enum class Cameras : int32_t { FPP_Person = 0, Main_Cam = 1 };

    struct cvcs {
        VCameras vCamType = VCameras::GroundCam;   // a label; lookups use the list index
        Ref<VirtualCamera> vCam;
        GS_RECORD(CamerasController::cvcs, vCamType, vCam)
    };
    struct cams {
        Cameras CamType = Cameras::FPP_Person;     // a label; lookups use the list index
        Ref<GameObject> Cam;
        GS_RECORD(CamerasController::cams, CamType, Cam)
    };

    static Ref<CamerasController> Instance;

    std::vector<cvcs> CVCs;        // entry i holds the virtual camera of VCameras value i
    std::vector<cams> Cams;        // entry i holds the camera object of Cameras value i
    Ref<VirtualCamera> Active_VCam;
    Ref<VirtualCamera> Prev_VCam;
    Ref<GameObject> Active_Cam;
    Ref<GameObject> Prev_Cam;
    int cutScenesPlaying = 0;      // wave and kill cutscene routines under way

    // A cutscene has the view: the player's look input turns nothing meanwhile (a player who
    // moved the mouse would come out of it staring elsewhere).
    static bool CutSceneOwnsCamera() { return Instance && Instance->cutScenesPlaying > 0; }

    // Priorities of the virtual camera switched to and of the ones switched away from.
    static constexpr int ActivePriority = 12;
    static constexpr int InactivePriority = 8;

    void Awake() override;
    void Start() override;

    GameObject* GetCam(Cameras C_Type) const;
    VirtualCamera* GetVCam(VCameras VC_Type) const;
    void SetFollowLookAtVCams(VCameras VC_Type, Transform* LookAt, Transform* Follow);
    void SetKillTransformLook(VCameras VC_Type, Transform* LookAt);
    void SwitchCams(Cameras C_Type, bool SetCamRot);
    void SwitchCams(GameObject* PrevCam, bool SetCamRot);
    void SwitchVCams(VCameras VC_Type, bool updatePrev_VCam);
    void SwitchVCams(VirtualCamera* vCam, bool updatePrev_VCam);
    void SwitchCamsByValue(int C_Type, bool SetCamRot) { SwitchCams(static_cast<Cameras>(C_Type), SetCamRot); }
    void SwitchVCamsByValue(int VC_Type, bool updatePrev_VCam) { SwitchVCams(static_cast<VCameras>(VC_Type), updatePrev_VCam); }

    void StartWaveCutScene(Ref<Transform> EnemyTr, Ref<Transform> WaveTr, Ref<Transform> EnemySpawnPoint);
    void StartKillWaveCutScene(std::vector<LvLManager::KillWavecut> killWavecuts);
    Routine WaveCutScene(Ref<Transform> EnemyTr, Ref<Transform> WaveTr, Ref<Transform> EnemySpawnPoint);
    Routine WavekillCutScene(std::vector<LvLManager::KillWavecut> killWavecuts);

    // Counts a cutscene routine as playing for as long as its frame lives, whichever way it ends.
    class CutScenePlaying {
    public:
        explicit CutScenePlaying(CamerasController* c) : controller_(c) { ++c->cutScenesPlaying; }
        ~CutScenePlaying() {
            if (CamerasController* c = controller_.Get()) --c->cutScenesPlaying;
        }
        CutScenePlaying(const CutScenePlaying&) = delete;
        CutScenePlaying& operator=(const CutScenePlaying&) = delete;

    private:
        Ref<CamerasController> controller_;
    };

    GS_METHODS(CamerasController, SwitchCamsByValue, SwitchVCamsByValue)
    GS_STATE(CamerasController, Active_VCam, Prev_VCam, Active_Cam, Prev_Cam)
    GS_FIELDS(CamerasController, CVCs, Cams)
};

GS_ENUM_NAMES(CamerasController::VCameras, GroundCam, ZombiesCutSceneCam, WaveCutSceneCam, KillFirstCutScene, KillSecondCutScene)
GS_ENUM_NAMES(CamerasController::Cameras, FPP_Person, Main_Cam)
