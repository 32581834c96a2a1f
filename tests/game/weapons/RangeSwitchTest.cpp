// Weapon switching through the HUD's buttons in the range: owned weapons only, the stage and the
// upgrade bonus, a second button during a switch.
#include "game/progress/WeaponManager.h"
#include "game/weapons/GunControlSystem.h"
#include "game/weapons/KnockWithKnife.h"
#include "game/weapons/RangeFixture.h"

namespace {

TEST_F(RangeFixture, UpgradeBonusRaisesTheDamageOfTheWeaponSwitchedTo) {
    Prefs::SetInt("UpgradeWeapon0", 3);   // stage 3: a bonus of 15, a fifth of it to the damage
    auto* pistol = gun->CurrentAnimator.gameObjForAnimator->GetComponent<GunControlSystem>();
    Hud().switchGun(0);                    // already in hand: the bonus and the labels still apply
    EXPECT_FALSE(gun->changeAnimation);
    EXPECT_EQ(pistol->gunDamage, 37);
    EXPECT_EQ(Hud().WeaponStageNbr->text, "Stage 3");
    EXPECT_EQ(Hud().WeapoonNAme->text, "Pistol");
    auto* look = gun->CurrentAnimator.gameObjForAnimator->GetComponent<WeaponManager>();
    ASSERT_FALSE(look->Mesh.empty());
    for (auto& part : look->Mesh) EXPECT_EQ(part->material->name, "WeaponGold") << "the stage's material";
    EnemyHealth& board = Target("Board");
    const int health0 = board.health;
    Hud().Fire(true);
    ASSERT_TRUE(RunUntil([&] { return board.health < health0; }, 0.5f));
    Hud().Fire(false);
    EXPECT_EQ(health0 - board.health, 38);
    // Every call adds it again: the damage is not reset within a level.
    Hud().switchGun(0);
    EXPECT_EQ(pistol->gunDamage, 40);
    // The knife takes its bonus on its blade: stage 1 of it is worth 10, so 2.
    Prefs::SetInt("UpgradeWeapon7", 1);
    auto* knife = gun->EntAnimList[7].gameObjForAnimator->GetComponentInChildren<KnockWithKnife>(true);
    Hud().switchGun(7);
    EXPECT_EQ(knife->Damage, 55 + 2);
}

TEST_F(RangeFixture, OnlyOwnedWeaponsAndOneSwitchAtATime) {
    Prefs::SetInt("Buy3", 0);
    Hud().switchGun(3);
    EXPECT_FALSE(gun->changeAnimation) << "not owned";
    Hud().switchGun(1);
    Frames(10);
    Hud().switchGun(2);
    ASSERT_TRUE(RunUntil([&] { return !gun->changeAnimation; }, 2));
    EXPECT_EQ(gun->CurrentAnimator.animationName, "HandsShootgun");
    EXPECT_EQ(Hud().WeapoonNAme->text, "Tommy Gun") << "the label took the second button, the hands did not";
    Run(1);
    EXPECT_EQ(gun->CurrentAnimator.animationName, "HandsShootgun");
    EXPECT_EQ(Hud().counterAmmo->counterAmmo->text, "Ammo: 6 / 30");
}

TEST_F(RangeFixture, WalkingShowsInTheHandsAndStopsWithTheStick) {
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 1);
    Run(1);
    EXPECT_GT(player->transform().position().z, 3);
    EXPECT_EQ(listener->MovementState, PlayerBehavior::Walk);
    EXPECT_TRUE(InState("Walk"));
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 0);
    Run(1);
    EXPECT_EQ(listener->MovementState, PlayerBehavior::Idle);
    EXPECT_TRUE(InState("Idle"));
}

} // namespace
