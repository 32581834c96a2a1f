#pragma once
// The shooting range scene, headless, driven only through the player's own inputs: the
// PlayerManager flags the HUD buttons set, and the touch-control state.
#include <gtest/gtest.h>

#include <string>

#include "game/enemies/EnemyHealth.h"
#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/weapons/ChangingGun.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "support/EngineFixture.h"

class RangeFixture : public EngineFixture {
protected:
    static constexpr float kDt = 1.0f / 90;   // the game's frame rate

    void SetUp() override {
        StartEngine({"anim", "physics", "audio", "prefs"});
        for (int n = 0; n < 8; ++n) Prefs::SetInt("Buy" + std::to_string(n), 1);
        ASSERT_TRUE(engine->LoadSceneNow("shooting_range")) << engine->lastLoadError();
        player = GameObject::Find("Player");
        ASSERT_TRUE(player);
        manager = PlayerManager::Instance.Get();
        gun = player->GetComponent<ChangingGunSystem::ChangingGun>();
        listener = player->GetComponent<PlayerBehaviorListener>();
        Run(0.8f);   // the pistol's take-out
    }
    void TearDown() override {
        InputState::Reset();
        EngineFixture::TearDown();
    }

    void Run(float seconds) { engine->Run(seconds, kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kDt);
    }
    // Runs frames until `done` holds (true) or `seconds` pass (false).
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) + 1; ++i) {
            if (done()) return true;
            engine->Step(kDt);
        }
        return done();
    }

    UIManager& Hud() { return *UIManager::Instance; }
    // Switches through the HUD's weapon button and waits for the take-out to end.
    void Equip(int weapon) {
        Hud().switchGun(weapon);
        ASSERT_TRUE(RunUntil([&] { return !gun->changeAnimation; }, 3)) << "switch to " << weapon;
        ASSERT_TRUE(RunUntil([&] { return InState("Idle"); }, 3)) << "weapon " << weapon << " reaches idle";
    }
    GameObject& Model() { return *gun->CurrentAnimator.gameObjForAnimator; }
    WeaponAmmo& Ammo() { return *Model().GetComponent<WeaponAmmo>(); }
    Animator& Hands() { return *gun->CurrentAnimator.animatorObject; }
    bool InState(const char* state) { return Hands().GetCurrentAnimatorStateInfo(0).IsName(state); }
    // Turns the body by `degrees` (right positive) through the look area.
    void Turn(float degrees) {
        InputState::SetAxis(InputState::Source::Touch, "Mouse X", degrees / 2);   // look sensitivity 2
        Frames(1);
        InputState::SetAxis(InputState::Source::Touch, "Mouse X", 0);
        Frames(1);
    }
    EnemyHealth& Target(const char* name) {
        return *GameObject::Find(("Targets/" + std::string(name)).c_str())->GetComponent<EnemyHealth>();
    }

    GameObject* player = nullptr;
    PlayerManager* manager = nullptr;
    ChangingGunSystem::ChangingGun* gun = nullptr;
    PlayerBehaviorListener* listener = nullptr;
};
