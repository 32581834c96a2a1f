// The HUD's buttons by name (keys, pad buttons): held ones follow press and release, tapped ones
// act once per press, a finger on a HUD widget does not swallow a key, the pause button
// also closes the menu it opened, and hiding the controls lets go of what was held.
#include "game/levelflow/HudControls.h"

#include <gtest/gtest.h>

#include "engine/ui/UIService.h"
#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/progress/PrefKeys.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

// Builds a small scene from JSON with a player, a UIManager and a HudControls object, then writes
// touch-source buttons into InputState and steps one frame so that the components can react.
// Results are read from PlayerManager's flags, the active state of named HUD objects,
// Time::timeScale and the cursor lock. Input, cursor and time scale outlive a single test, so
// SetUp clears the input and TearDown puts all three back before the engine goes down.
class HudControlsTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"prefs", "ui"});
        InputState::Reset();
        // Sel0 and Sel1 both start active. The weapon test needs this to tell a refused switch
        // (both still shown) from one that was made (only Sel1 left). Widget carries nothing but a
        // RectTransform and an Image, so a finger has something to land on that changes no player
        // flag by itself.
        scene = Instantiate(Prefab{"tests/hud_controls.json", Json::parse(R"({ "name": "Scene", "children": [
            { "name": "Player", "components": [ { "type": "PlayerManager" } ] },
            { "name": "HUD", "components": [ { "type": "UIManager", "PausePanel": "HUD/Canvas/Pause",
                  "WeaponSelectBtn": ["HUD/Sel0", "HUD/Sel1"], "WeaponSwitchLockBtn": ["HUD/Lock0", "HUD/Lock1"] } ],
              "children": [
                { "name": "Sel0" }, { "name": "Sel1" }, { "name": "Lock0" }, { "name": "Lock1" },
                { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
                  "children": [
                    { "name": "Widget", "components": [
                        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100],
                          "sizeDelta": [100, 100] },
                        { "type": "Image" } ] },
                    { "name": "Pause", "active": false } ] },
                { "name": "Controls", "components": [ { "type": "HudControls" } ] } ] } ] })")});
        ASSERT_TRUE(scene);
        Steps(1);
    }
    void TearDown() override {
        InputState::Reset();
        Cursor::SetLocked(false);
        Time::timeScale = 1;
        EngineFixture::TearDown();
    }
    // A touch-control button pressed (or released) now; the game sees it in the next frame.
    void Press(const char* button, bool held) {
        InputState::SetButton(InputState::Source::Touch, button, held);
        Steps(1);
    }
    // Press and release each get a frame of their own, so the game sees the button go down and
    // then come up.
    void Tap(const char* button) {
        Press(button, true);
        Press(button, false);
    }
    PlayerManager& Player() { return *PlayerManager::Instance; }
    // The path starts below Scene and must name an existing object, because the result of Find is
    // dereferenced directly.
    GameObject& Obj(const char* path) { return scene->transform().Find(path)->gameObject(); }

    GameObject* scene = nullptr;
};

TEST_F(HudControlsTest, HeldButtonsFollowPressAndRelease) {
    struct Case {
        const char* button;
        bool PlayerManager::*flag;
    } cases[] = {{"Run", &PlayerManager::Run}, {"Reload", &PlayerManager::Reload}, {"Jump", &PlayerManager::Jump}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button, true);
        EXPECT_TRUE(Player().*c.flag);
        // Nothing is pressed again during these frames, so a flag that was set for the frame of
        // the press alone would fail here.
        Steps(3);
        EXPECT_TRUE(Player().*c.flag) << "held on";
        Press(c.button, false);
        EXPECT_FALSE(Player().*c.flag);
    }
}

TEST_F(HudControlsTest, TappedButtonsActOncePerPress) {
    Tap("Crouch");
    EXPECT_TRUE(Player().Sit);
    Tap("Aim");
    EXPECT_TRUE(Player().Scope);
    // Sit is on from the first tap, so this press has to turn it off. The button is held for six
    // frames in all, and a toggle made on each of them would end with Sit on again.
    Press("Crouch", true);
    Steps(5);   // a long press is still one toggle
    EXPECT_FALSE(Player().Sit);
    Press("Crouch", false);
    EXPECT_FALSE(Player().Sit);
    Tap("Aim");
    EXPECT_FALSE(Player().Scope);
}

// A finger on a widget is that widget's business (its region only holds the finger): a key
// pressed meanwhile still acts.
TEST_F(HudControlsTest, AKeyActsWhileAFingerHoldsAHudWidget) {
    UIService* ui = UIService::Current();
    ASSERT_TRUE(ui);
    Vector2 widget = Obj("HUD/Canvas/Widget").GetComponent<RectTransform>()->screenRect().center();
    ui->PointerDown(0, widget);
    Steps(1);
    ASSERT_TRUE(UI::IsPointerOverUI(0));
    Tap("Crouch");
    EXPECT_TRUE(Player().Sit);
    Press("Run", true);
    EXPECT_TRUE(Player().Run);
    Press("Run", false);
    ui->PointerUp(0, widget);
    Steps(1);
    Tap("Crouch");
    EXPECT_FALSE(Player().Sit);
}

TEST_F(HudControlsTest, PauseOpensAndClosesTheMenuAndWeaponButtonsSwitchOwnedWeapons) {
    EXPECT_TRUE(Cursor::locked()) << "in play the desktop pointer looks around";
    Tap("Pause");
    EXPECT_TRUE(Obj("HUD/Canvas/Pause").activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(Cursor::locked()) << "the pause menu's buttons need a free pointer";
    // This tap arrives while timeScale is 0, so handling the button must not depend on scaled time
    // moving on.
    Tap("Pause");
    EXPECT_FALSE(Obj("HUD/Canvas/Pause").activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(Cursor::locked());

    LogCapture log;   // no weapon catalogue here: the switch itself logs and goes no further
    Tap("Weapon1");
    EXPECT_TRUE(Obj("HUD/Sel1").activeSelf()) << "weapon 1 is not owned: nothing changes";
    EXPECT_TRUE(Obj("HUD/Sel0").activeSelf());
    // The purchase is written while the scene is already running and the very next tap obeys it,
    // so ownership has to be looked up at the press.
    Prefs::SetInt(PrefKeys::Buy(1), 1);
    Tap("Weapon1");
    EXPECT_FALSE(Obj("HUD/Sel0").activeSelf());
    EXPECT_TRUE(Obj("HUD/Sel1").activeSelf());
}

TEST_F(HudControlsTest, HidingTheControlsLetsGoOfHeldButtons) {
    Press("Run", true);
    Press("Reload", true);
    ASSERT_TRUE(Player().Run && Player().Reload);
    // No frame is stepped before the checks and the test never releases Run or Reload, so the
    // flags must be cleared by the deactivation itself.
    Obj("HUD/Controls").SetActive(false);
    EXPECT_FALSE(Cursor::locked());
    EXPECT_FALSE(Player().Run);
    EXPECT_FALSE(Player().Reload);
    Tap("Crouch");
    EXPECT_FALSE(Player().Sit) << "hidden controls do nothing";
}

} // namespace
