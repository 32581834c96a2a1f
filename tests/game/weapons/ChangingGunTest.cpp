// Weapon switching: the put-away request, the swap at 80 % of "BaseLayer.Hide", the take-out,
// the HUD counter, a second request during a switch, and the upgrade applied by the manager.
#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/progress/WeaponSelectionManager.h"
#include "game/weapons/ChangingGun.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

namespace {

using B = PlayerBehavior;
using ChangingGunSystem::ChangingGun;
// At this step a 0.5 s clip takes 25 frames, and the swap point at 80 % of the put-away lies about
// 20 frames in.
constexpr float kDt = 0.02f;

// Take-out (0.5 s) leads to idle on "Idle" or by itself; put-away (0.5 s) from anywhere on "Hide".
const char* kHands = R"({
  "parameters": [ { "name": "Idle", "type": "Trigger" }, { "name": "Shot", "type": "Trigger" },
                  { "name": "AimingShot", "type": "Trigger" }, { "name": "Recharge", "type": "Trigger" },
                  { "name": "Hide", "type": "Trigger" } ],
  "entry": "Get",
  "states": [
    { "name": "Get", "clip": { "length": 0.5 },
      "transitions": [ { "to": "Idle", "conditions": [ { "param": "Idle" } ] }, { "to": "Idle", "exitTime": 1 } ] },
    { "name": "Idle", "loop": true, "clip": { "length": 1 } },
    { "name": "Hide", "clip": { "length": 0.5 } } ],
  "anyState": [ { "to": "Hide", "conditions": [ { "param": "Hide" } ], "canTransitionToSelf": false } ] })";

// One weapon model with its animator, ammo and behaviour table. The round count is the length of
// the name, which gives each weapon its own label: 8 for HandsGun, 13 for HandsShootgun, 10 for
// HandsKnife. Get has no trigger in the controller, being its entry state, so it is listed under
// "None".
std::string HandsObject(const std::string& name, bool active) {
    return R"({"name":")" + name + R"(","active":)" + (active ? "true" : "false") + R"(,"components":[
        {"type":"Animator","controller":"anim/hands.json"},
        {"type":"WeaponAmmo","bulletCount":)" + std::to_string(name.size()) + R"(},
        {"type":"PlayerBehaviorControl","plrBehavior":"Player","Triggers":[
            {"TriggerName":"Idle","AnimationName":"Idle","Behavior":"Idle"},
            {"TriggerName":"Hide","AnimationName":"Hide","Behavior":"Hide"},
            {"TriggerName":"None","AnimationName":"Get","Behavior":"Get"}]}]})";
}

// One row of the switcher's list. The animator, the object and the script fields all name the same
// model under Player, and the number becomes the button text that a request is matched against.
// Exactly one row is passed as current.
std::string Entry(const std::string& name, int number, bool current) {
    std::string path = "Player/" + name;
    return R"({"animationName":")" + name + R"(","currentAnimator":)" + (current ? "true" : "false") +
           R"(,"animatorObject":")" + path + R"(","buttonName":")" + std::to_string(number) +
           R"(","gameObjForAnimator":")" + path + R"(","scriptAnimators":")" + path + R"("})";
}

// The scene holds one player with three weapon models, all inactive in the file, so whichever is
// visible was shown by the switcher. The rows, the manager's model list and the catalogue use the
// same order, which lets one number mean the same weapon in each. The catalogue lists only the
// first two.
class ChangingGunTest : public EngineFixture {
protected:
    void SetUp() override {
        WriteFile("anim/hands.json", kHands);
        WriteFile("scenes/build.json", R"({"scenes":["range"]})");
        WriteFile("data/weapons.json", R"({"_Weapon":[
            {"WeaponName":"Pistol","_stats":{"_UpGradeStateFeature":[
                {"StateNbr":"Stage 1","ValueWeaponUpgrade":5},{"StateNbr":"Stage 2","ValueWeaponUpgrade":12},
                {"StateNbr":"Stage 3","ValueWeaponUpgrade":15}]}},
            {"WeaponName":"Shotgun","_stats":{"_UpGradeStateFeature":[{"StateNbr":"S1"},{"StateNbr":"S2"},{"StateNbr":"S3"}]}}]})");
        // The stage label starts as "-" so that a test can tell a label left alone from one that
        // was written.
        WriteFile("scenes/range.json", R"({"objects":[
            {"name":"Shop","components":[{"type":"WeaponSelectionManager","_allWeaponData":"data/weapons.json"}]},
            {"name":"HUD","components":[{"type":"UIManager","counterAmmo":"HUD/Ammo","WeapoonNAme":"HUD/Name",
                                         "WeaponStageNbr":"HUD/Stage"}],
             "children":[{"name":"Ammo","components":[{"type":"Text"},{"type":"CountAmmo"}]},
                         {"name":"Name","components":[{"type":"Text"}]},
                         {"name":"Stage","components":[{"type":"Text","text":"-"}]}]},
            {"name":"Player","tag":"Player","components":[
                {"type":"PlayerManager","modelss":{"Models":["Player/HandsGun","Player/HandsShootgun","Player/HandsKnife"]}},
                {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider"},
                {"type":"Health"},{"type":"FirstPersonBodyController"},{"type":"PlayerBehaviorListener"},
                {"type":"ChangingGun","EntAnimList":[)" +
                  Entry("HandsGun", 0, true) + "," + Entry("HandsShootgun", 1, false) + "," + Entry("HandsKnife", 2, false) +
                  R"(]}],
             "children":[)" + HandsObject("HandsGun", false) + "," + HandsObject("HandsShootgun", false) + "," +
                  HandsObject("HandsKnife", false) + R"(]}]})");
        // The controller, catalogue and scene files have to be written before this point, since
        // loading the scene reads them.
        StartEngine({"anim", "prefs"}, TempDir());
        ASSERT_TRUE(engine->LoadSceneNow("range")) << engine->lastLoadError();
        gun = FindObjectOfType<ChangingGun>();
        listener = FindObjectOfType<PlayerBehaviorListener>();
        // A switch only toggles the models on and off, so these pointers stay good for the whole
        // test, whichever weapon is shown.
        pistol = &player()->transform().Find("HandsGun")->gameObject();
        shotgun = &player()->transform().Find("HandsShootgun")->gameObject();
        knife = &player()->transform().Find("HandsKnife")->gameObject();
        Steps(2, kDt);   // the starting weapon's first frame comes one frame after it is shown
    }
    GameObject* player() { return GameObject::Find("Player"); }
    Animator& AnimatorOf(GameObject* go) { return *go->GetComponent<Animator>(); }
    // Takes a bare state name such as "Idle" as well as one with its layer, such as
    // "BaseLayer.Hide".
    bool InState(GameObject* go, const char* state) {
        return AnimatorOf(go).GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    std::string AmmoLabel() { return GameObject::Find("HUD/Ammo")->GetComponent<Text>()->text; }
    // Frames until the switch is done (or a limit).
    int FramesToSwap() {
        // 200 frames are 4 s, far more than a switch needs. Callers ignore the -1, so a switch
        // that never ends shows up in the checks that follow.
        for (int i = 1; i <= 200; ++i) {
            Steps(1, kDt);
            if (!gun->changeAnimation) return i;
        }
        return -1;
    }

    ChangingGun* gun = nullptr;
    PlayerBehaviorListener* listener = nullptr;
    GameObject *pistol = nullptr, *shotgun = nullptr, *knife = nullptr;
};

TEST_F(ChangingGunTest, StartingWeaponIsShownAndCounted) {
    EXPECT_TRUE(pistol->activeSelf());
    EXPECT_FALSE(shotgun->activeSelf());
    EXPECT_EQ(gun->CurrentAnimator.buttonName, "0");
    EXPECT_EQ(AmmoLabel(), "Ammo: 8 / 3");
    EXPECT_EQ(listener->Ammo.Get(), pistol->GetComponent<WeaponAmmo>());
}

TEST_F(ChangingGunTest, PutAwayThenSwapAtEightyPercentThenTakeOut) {
    // 40 frames are 0.8 s, past the 0.5 s take-out, so the put-away below starts from Idle.
    Steps(40, kDt);   // the pistol's take-out is over
    ASSERT_TRUE(InState(pistol, "Idle"));
    // The argument is the button text of a row, not an index. The request raises changeAnimation
    // at once, while the label, the animator and the behaviour follow in the next step.
    gun->WeaponСhange("1");
    EXPECT_TRUE(gun->changeAnimation);
    EXPECT_EQ(AmmoLabel(), "Ammo: 8 / 3") << "the label is written at the next step";
    Steps(1, kDt);
    EXPECT_EQ(AmmoLabel(), "Ammo: 13 / 3") << "the counter follows the next weapon before the swap";
    EXPECT_TRUE(InState(pistol, "BaseLayer.Hide"));
    EXPECT_EQ(listener->CurrentBehavior, B::Hide);
    // The swap comes in the first frame that sees the put-away at 0.8 or more.
    for (int i = 0; i < 40 && gun->changeAnimation; ++i) {
        // The time is read before the step because the switcher decides on the animator state left
        // by the previous frame. Each frame adds 0.02 / 0.5 = 0.04: a reading of 0.76 must leave
        // the switch pending, one of 0.84 must have completed it. The limit of 40 frames ends the
        // loop if the swap never comes.
        float t = AnimatorOf(pistol).GetCurrentAnimatorStateInfo(0).normalizedTime;
        Steps(1, kDt);
        ASSERT_EQ(gun->changeAnimation, t < 0.8f) << "t = " << t;
        if (t < 0.8f) {
            ASSERT_TRUE(pistol->activeSelf());
        }
    }
    ASSERT_FALSE(gun->changeAnimation);
    EXPECT_FALSE(pistol->activeSelf());
    EXPECT_TRUE(shotgun->activeSelf());
    EXPECT_EQ(gun->CurrentAnimator.animationName, "HandsShootgun");
    // At the swap the listener is already in Get with Idle waiting. It then takes a frame for the
    // listener to accept Idle and one more for the animator to reach it, hence the two single
    // steps below.
    EXPECT_EQ(listener->CurrentBehavior, B::Get);
    EXPECT_EQ(listener->NextBehavior, B::Idle);
    // The new model starts in its take-out and accepts the pending Idle request.
    Steps(1, kDt);
    EXPECT_EQ(listener->Ammo.Get(), shotgun->GetComponent<WeaponAmmo>());
    EXPECT_EQ(listener->CurrentBehavior, B::Idle);
    Steps(1, kDt);
    EXPECT_TRUE(InState(shotgun, "Idle"));
}

TEST_F(ChangingGunTest, SecondRequestDuringASwitchIsIgnored) {
    // Only the two frames of SetUp have passed, so the pistol is still being taken out. The
    // any-state transition lets the put-away interrupt that.
    gun->WeaponСhange("1");
    Steps(5, kDt);
    gun->WeaponСhange("2");
    EXPECT_EQ(gun->NextAnimator.buttonName, "1");
    FramesToSwap();
    EXPECT_TRUE(shotgun->activeSelf());
    EXPECT_FALSE(knife->activeSelf());
    // 1.2 s is longer than a put-away and a take-out together, so a remembered request would have
    // shown itself by now.
    Steps(60, kDt);
    EXPECT_FALSE(gun->changeAnimation) << "nothing queued";
    // Asked again once the first switch is done, it goes through.
    gun->WeaponСhange("2");
    EXPECT_TRUE(gun->changeAnimation);
    FramesToSwap();
    EXPECT_TRUE(knife->activeSelf());
}

TEST_F(ChangingGunTest, ShownWeaponUnknownNumbersAndOtherTextsChangeNothing) {
    // "0" is the weapon already shown, and the others match no row. " 1" would count as 1 if the
    // text were read as a number, so it pins an exact comparison.
    for (const char* text : {"0", "7", "12", "", "x", " 1"}) {
        SCOPED_TRACE(text);
        gun->WeaponСhange(text);
        EXPECT_FALSE(gun->changeAnimation);
    }
    // 0.6 s is more than the 0.4 s a put-away needs to reach the swap point, so a switch begun
    // unnoticed would have hidden the pistol.
    Steps(30, kDt);
    EXPECT_TRUE(pistol->activeSelf());
}

TEST_F(ChangingGunTest, DeadPlayerNeverCompletesASwitch) {
    gun->WeaponСhange("1");
    Steps(3, kDt);
    // Health drops while the put-away is running, well before 0.8. The switch is then held rather
    // than cancelled: changeAnimation stays up and the old model stays visible even after 1.2 s.
    player()->GetComponent<Health>()->health = 0;
    Steps(60, kDt);
    EXPECT_TRUE(gun->changeAnimation);
    EXPECT_TRUE(pistol->activeSelf());
    EXPECT_FALSE(shotgun->activeSelf());
}

TEST_F(ChangingGunTest, ManagerShowsNameAndStageAndSwitches) {
    auto* pm = PlayerManager::Instance.Get();
    ASSERT_TRUE(pm);
    Text* name = GameObject::Find("HUD/Name")->GetComponent<Text>();
    Text* stage = GameObject::Find("HUD/Stage")->GetComponent<Text>();
    pm->SwitchGun(1);
    EXPECT_EQ(name->text, "Shotgun");
    EXPECT_EQ(stage->text, "-") << "no stored upgrade: the stage label is left alone";
    EXPECT_TRUE(gun->changeAnimation);
    // The first switch must finish before the next call, as a request made during a switch is
    // ignored.
    FramesToSwap();
    // The stored level counts from 1, so 2 selects the second entry, "Stage 2". It is stored under
    // the weapon's index and has to be set before SwitchGun reads it.
    Prefs::SetInt("UpgradeWeapon0", 2);
    pm->SwitchGun(0);
    EXPECT_EQ(name->text, "Pistol");
    EXPECT_EQ(stage->text, "Stage 2");
}

TEST_F(ChangingGunTest, ManagerReportsAWeaponMissingFromTheCatalogue) {
    LogCapture log;
    // The catalogue ends at index 1. No row has button "4" either, so no switch starts and the
    // flag checked at the end can only come from the second call.
    PlayerManager::Instance->SwitchGun(4);
    EXPECT_TRUE(log.Contains("weapon 4 is not in data/weapons.json")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    // The shotgun has three stages, so level 9 points past them. That must cost only the stage
    // label, not the switch.
    Prefs::SetInt("UpgradeWeapon1", 9);
    log.Clear();
    PlayerManager::Instance->SwitchGun(1);
    EXPECT_TRUE(log.Contains("UpgradeWeapon1 = 9"));
    EXPECT_TRUE(gun->changeAnimation) << "the switch itself still happens";
}

} // namespace
