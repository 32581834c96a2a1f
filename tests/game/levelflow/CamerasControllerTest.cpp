// The cutscene cameras: the wave cutscene's 5 + 3 + 2 seconds (4 and no return in flying
// levels) and the kill cutscene's alternating shots, its control panel, markers and tutorial call.
#include "game/levelflow/CamerasController.h"

#include "game/levelflow/FlowFixture.h"
#include "game/levelflow/GameManager.h"

namespace {

// Plays the wave and kill cutscenes on a small camera rig and checks, at chosen moments, which
// virtual camera is active and which real camera is on. StartCams builds the level flow first and
// the rig second, then runs one frame; C and Active read the rig it leaves in root and cams. Time
// only passes through Run, so the checks sit just before and just after the expected cuts.
class CamerasControllerTest : public FlowFixture {
protected:
    void StartCams(int mode) {
        StartFlow(mode, 1, 1);
        // The controls start hidden so that their return at the end of the kill cutscene is a
        // visible change and not just the starting state.
        Obj("HUD/Controls").SetActive(false);
        GameObject* go = Instantiate(Prefab{"tests/cams.json", Json::parse(R"({ "name": "Cams", "components": [
            { "type": "CamerasController",
              "CVCs": [ { "vCam": "Ground" }, { "vCam": "Zombies" }, { "vCam": "Wave" }, { "vCam": "Kill1" }, { "vCam": "Kill2" } ],
              "Cams": [ { "Cam": "FPP" }, { "Cam": "Main" } ] } ],
            "children": [ { "name": "FPP" }, { "name": "Main", "active": false },
              { "name": "Ground", "components": [ { "type": "VirtualCamera" } ] },
              { "name": "Zombies", "active": false, "components": [ { "type": "VirtualCamera" } ] },
              { "name": "Wave", "active": false, "components": [ { "type": "VirtualCamera" } ] },
              { "name": "Kill1", "active": false, "components": [ { "type": "VirtualCamera" } ] },
              { "name": "Kill2", "active": false, "components": [ { "type": "VirtualCamera" } ] },
              { "name": "Shot0", "position": [1, 0, 0] }, { "name": "Shot1", "position": [2, 0, 0] },
              { "name": "Shot2", "position": [3, 0, 0] }, { "name": "Shot3", "position": [4, 0, 0] } ] })")});
        cams = go->GetComponent<CamerasController>();
        root = go;
        Steps(1);
    }
    // Looks up a direct child of the rig by name; the name must exist, since the result of Find is
    // dereferenced.
    GameObject& C(const char* name) { return root->transform().Find(name)->gameObject(); }
    // An empty string stands for no active camera, so a failed comparison prints a name instead of
    // crashing.
    std::string Active() { return cams->Active_VCam ? cams->Active_VCam->gameObject().name : ""; }
    CamerasController* cams = nullptr;
    GameObject* root = nullptr;
};

TEST_F(CamerasControllerTest, TheWaveCutsceneShowsZombiesGatheringAndGroundForTenSeconds) {
    StartCams(1);
    Transform& enemy = C("Shot0").transform();
    cams->StartWaveCutScene(&enemy, &C("Shot1").transform(), &C("Shot2").transform());
    EXPECT_FALSE(C("FPP").activeSelf());
    EXPECT_TRUE(C("Main").activeSelf());
    EXPECT_EQ(Active(), "Zombies");
    EXPECT_EQ(cams->GetVCam(CamerasController::VCameras::ZombiesCutSceneCam)->LookAt.Get(), &enemy);
    // The priority is 12 while the camera is the active one and falls to 8 once the cutscene has
    // moved on, as checked further down.
    EXPECT_EQ(cams->GetVCam(CamerasController::VCameras::ZombiesCutSceneCam)->Priority, 12);
    // The runs add up to 4.9, 5.1, 8.1 and 10.1 seconds, which puts the checks around the cuts at
    // 5, 8 (5 + 3) and 10 (8 + 2).
    Run(4.9f);
    EXPECT_EQ(Active(), "Zombies");
    Run(0.2f);
    EXPECT_EQ(Active(), "Wave");
    EXPECT_EQ(cams->GetVCam(CamerasController::VCameras::ZombiesCutSceneCam)->Priority, 8);
    EXPECT_FALSE(C("Zombies").activeSelf());
    Run(3);
    EXPECT_EQ(Active(), "Ground");
    // The ground view is still filmed by the main camera; the first-person camera comes back only
    // when its 2 seconds are over.
    EXPECT_TRUE(C("Main").activeSelf());
    Run(2);
    EXPECT_TRUE(C("FPP").activeSelf());
    EXPECT_FALSE(C("Main").activeSelf());
}

TEST_F(CamerasControllerTest, InFlyingLevelsTheWaveCutsceneEndsOnTheZombiesView) {
    StartCams(2);
    cams->StartWaveCutScene(&C("Shot0").transform(), &C("Shot1").transform(), nullptr);
    EXPECT_EQ(cams->GetVCam(CamerasController::VCameras::ZombiesCutSceneCam)->Follow.Get(), &C("Shot0").transform())
        << "without a spawn point it follows what it looks at";
    // Ten seconds is the full length of the ground-level cutscene, so a return to the first-person
    // camera would have shown by now.
    Run(10);
    EXPECT_EQ(Active(), "Zombies");
    EXPECT_TRUE(C("Main").activeSelf());
}

TEST_F(CamerasControllerTest, TheKillCutsceneAlternatesItsCamerasThenHandsBackControl) {
    StartCams(1);
    std::vector<LvLManager::KillWavecut> shots;
    // Four shots for two cameras: Kill1 takes shots 0 and 2, Kill2 takes shots 1 and 3. Each shot
    // has its own x position from 1 to 4, so the camera's position tells which shot it is on.
    for (const char* n : {"Shot0", "Shot1", "Shot2", "Shot3"}) shots.push_back({&C(n).transform(), 1.5f});
    cams->StartKillWaveCutScene(shots);
    EXPECT_EQ(Active(), "Kill1");
    EXPECT_EQ(C("Kill1").transform().position(), Vector3(1, 0, 0));
    // The extra 0.05 seconds keeps every later check just past a cut: 1.55, 3.05, 4.55 and 6.05
    // against cuts at 1.5, 3, 4.5 and 6.
    Run(1.55f);
    EXPECT_EQ(Active(), "Kill2");
    Run(1.5f);
    EXPECT_EQ(Active(), "Kill1");
    EXPECT_EQ(C("Kill1").transform().position(), Vector3(3, 0, 0));
    Run(1.5f);
    EXPECT_EQ(Active(), "Kill2") << "the fourth shot by the second kill camera";
    EXPECT_EQ(C("Kill2").transform().position(), Vector3(4, 0, 0));
    Run(1.5f);
    EXPECT_EQ(Active(), "Ground");
    // The ground view lasts 2 more seconds, and until it ends the player has neither the controls
    // nor the enemy markers.
    EXPECT_FALSE(Obj("HUD/Controls").activeSelf());
    EXPECT_FALSE(GameManager::Instance->Mark_EnemyLoc);
    Run(2);
    EXPECT_TRUE(Obj("HUD/Controls").activeSelf());
    EXPECT_TRUE(C("FPP").activeSelf());
    EXPECT_TRUE(GameManager::Instance->Mark_EnemyLoc);
}

TEST_F(CamerasControllerTest, SwitchingWithoutRememberingKeepsThePreviousCamera) {
    StartCams(1);
    cams->SwitchVCams(CamerasController::VCameras::WaveCutSceneCam, true);
    EXPECT_EQ(cams->Prev_VCam->gameObject().name, "Ground");
    // The active camera is now Wave. With false it is not stored, so the previous camera stays
    // Ground; storing it would have given Wave.
    cams->SwitchVCams(CamerasController::VCameras::KillFirstCutScene, false);
    EXPECT_EQ(cams->Prev_VCam->gameObject().name, "Ground");
}

} // namespace
