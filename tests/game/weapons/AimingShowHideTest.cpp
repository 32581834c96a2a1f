// The crosshair hides while the player aims, and is switched only when that changes.
#include "game/levelflow/UIManager.h"
#include "game/weapons/AimingShowHide.h"
#include "support/EngineFixture.h"

namespace {

using B = PlayerBehavior;

TEST(AimingShowHideTest, CrosshairHiddenWhileAiming) {
    EngineSettings s;
    s.services = {"none"};
    Engine engine(s);
    auto* hud = GameObject::Create("HUD")->AddComponent<UIManager>();
    auto* crosshair = GameObject::Create("Crosshair");
    hud->AimingImage = crosshair;
    auto* player = GameObject::Create("Player");
    auto* listener = player->AddComponent<PlayerBehaviorListener>();
    auto* aim = player->AddComponent<AimingShowHide>();
    listener->SetEnabled(false);
    struct Case {
        B behavior;
        bool shown;
    };
    for (Case c : {Case{B::Idle, true}, Case{B::Aiming, false}, Case{B::AimingShot, false}, Case{B::AimingWalk, false},
                   Case{B::Shot, true}, Case{B::Recharge, true}}) {
        listener->CurrentBehavior = c.behavior;
        engine.Step(0.02f);
        EXPECT_EQ(crosshair->activeSelf(), c.shown) << static_cast<int>(c.behavior);
        EXPECT_EQ(aim->Actived, c.shown);
    }
    // Only changes are applied: a crosshair hidden by someone else stays hidden.
    crosshair->SetActive(false);
    engine.Step(0.02f);
    EXPECT_FALSE(crosshair->activeSelf());
}

} // namespace
