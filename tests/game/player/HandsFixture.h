#pragma once
// A player root with its listener, manager, body and health, and one hands model under it with
// an animator, rounds and the behaviour control. The animator's own clock is stopped (speed 0)
// and its controller has no transitions, so a test puts the state where it wants it with Play
// and reads which triggers the components set.
#include <gtest/gtest.h>

#include <string>

#include "game/player/FirstPersonBodyController.h"
#include "game/player/Health.h"
#include "game/player/PlayerBehaviorControl.h"
#include "game/player/PlayerBehaviorListener.h"
#include "game/player/PlayerManager.h"
#include "game/weapons/WeaponAmmo.h"
#include "platform/Animation.h"
#include "support/EngineFixture.h"

class HandsFixture : public EngineFixture {
protected:
    static constexpr float kDt = 0.02f;   // one fixed step per frame

    virtual std::set<std::string> Services() const { return {"anim"}; }

    void SetUp() override {
        StartEngine(Services());
        player = GameObject::Create("Player");
        player->tag = "Player";
        manager = player->AddComponent<PlayerManager>();
        body = player->AddComponent<FirstPersonBodyController>();
        body->SetEnabled(false);   // no physics body here: the tests write its speed measure themselves
        health = player->AddComponent<Health>();
        listener = player->AddComponent<PlayerBehaviorListener>();
        hands = GameObject::Create("Hands", &player->transform());
        animator = hands->AddComponent<Animator>();
        std::string error;
        animator->controller = AnimatorController::Parse(Controller(), "anim/test_hands.json", error);
        EXPECT_TRUE(animator->controller) << error;
        animator->speed = 0;
        ammo = hands->AddComponent<WeaponAmmo>();
        control = hands->AddComponent<PlayerBehaviorControl>();
        control->plrBehavior = listener;
        control->Triggers = {
            {"Idle", "Idle", PlayerBehavior::Idle},
            {"Walk", "Walk", PlayerBehavior::Walk},
            {"Run", "Run", PlayerBehavior::Run},
            Row("Shot", "Shot", PlayerBehavior::Shot, true, false),
            Row("AimingShot", "AimingShot", PlayerBehavior::AimingShot, true, false),
            Row("Recharge", "Recharge", PlayerBehavior::Recharge, false, true),
            {"Aiming", "Aiming", PlayerBehavior::Aiming},
            {"AimingWalk", "AimingWalk", PlayerBehavior::AimingWalk},
            {"Hide", "Hide", PlayerBehavior::Hide},
            {"Get", "Get", PlayerBehavior::Get},
        };
    }

    static PlayerBehaviorControl::structTrigger Row(const char* trigger, const char* state, PlayerBehavior b,
                                                    bool enableAmmo, bool chargingLimit) {
        PlayerBehaviorControl::structTrigger r(trigger, state, b);
        r.enableAmmo = enableAmmo;
        r.chargingLimit = chargingLimit;
        return r;
    }

    // Every behaviour's state and trigger, and the idle variation; no transitions.
    static std::string Controller() {
        std::string params, states;
        for (const char* n : {"Idle", "Walk", "Run", "Shot", "AimingShot", "Recharge", "Aiming", "AimingWalk", "Get",
                              "Hide", "IdleOther"}) {
            params += std::string(params.empty() ? "" : ",") + R"({"name":")" + n + R"(","type":"Trigger"})";
            states += std::string(states.empty() ? "" : ",") + R"({"name":")" + n + R"(","loop":true})";
        }
        return R"({"parameters":[)" + params + R"(],"entry":"Idle","states":[)" + states + "]}";
    }

    // The current state and its normalised time, as the next frame's hooks will see them.
    void Place(const char* state, float normalizedTime = 0) { animator->Play(state, -1, normalizedTime); }
    bool TriggerSet(const char* name) const { return animator->GetBool(name); }
    void ClearTriggers() {
        for (auto& p : animator->controller->parameters) animator->ResetTrigger(p.name);
    }
    void Frame() { engine->Step(kDt); }

    GameObject* player = nullptr;
    PlayerManager* manager = nullptr;
    FirstPersonBodyController* body = nullptr;
    Health* health = nullptr;
    PlayerBehaviorListener* listener = nullptr;
    GameObject* hands = nullptr;
    Animator* animator = nullptr;
    WeaponAmmo* ammo = nullptr;
    PlayerBehaviorControl* control = nullptr;
};
