// Ammunition crates and first-aid kits in the range, walked into through the touch controls.
#include "game/menus/AudioManager.h"
#include "game/player/Health.h"
#include "game/weapons/ArmoredBox.h"
#include "game/weapons/RangeFixture.h"

namespace {

// Walks the player into the range's ammunition crates and first-aid kit and checks what each
// contact changes. A test turns the body, holds the forward axis until a condition on the scene or
// the player comes true, then reads ammunition, health, sound and HUD text. Turns add up within a
// test, so each bearing depends on the ones before it. The counts rely on the fresh scene and
// preferences the range fixture sets up with every weapon bought.
class PickupTest : public RangeFixture {
protected:
    // Turns toward a side and walks until `done` (or 3 s).
    template <class F>
    bool WalkUntil(float bearing, F done) {
        // The bearing is relative to the current heading: 90 and then 180 leaves the player facing
        // the opposite side, not the back of the range.
        Turn(bearing);
        InputState::SetAxis(InputState::Source::Touch, "Vertical", 1);
        bool ok = RunUntil(done, 3);
        // Released on a timeout too, or the player would keep walking through the waits that
        // follow.
        InputState::SetAxis(InputState::Source::Touch, "Vertical", 0);
        return ok;
    }
    WeaponAmmo& AmmoOf(const char* model) {
        for (auto& e : gun->EntAnimList)
            if (e.animationName == model) return *e.gameObjForAnimator->GetComponent<WeaponAmmo>();
        // An unknown model fails the test but still has to yield a reference, so the weapon in
        // hand stands in.
        ADD_FAILURE() << model;
        return Ammo();
    }
    Health& PlayerHealth() { return *player->GetComponent<Health>(); }
};

TEST_F(PickupTest, CrateTopsUpEveryCarriedWeaponByItsKind) {
    struct Count {
        const char* model;
        int magazines, rounds;
    };
    const Count before[] = {{"HandsGun", 5, 12},        {"HandsShootgun", 30, 6},   {"HandsTommyGun", 4, 50},
                            {"HandsFNScar", 5, 30},     {"HandsGrenadeGun", 10, 1}, {"HandsGrenade", 0, 3},
                            {"HandsSniperRifle", 6, 5}, {"HandsKnife", 0, 0}};
    for (auto& c : before) {
        ASSERT_EQ(AmmoOf(c.model).Magazine, c.magazines) << c.model;
        ASSERT_EQ(AmmoOf(c.model).bulletCount, c.rounds) << c.model;
    }
    // Walking ends on the frame the first crate is gone, which keeps the player from running on
    // into the second.
    ASSERT_TRUE(WalkUntil(-90, [&] { return GameObject::Find("Pickups/AmmoCrate") == nullptr; })) << "the crate is taken";
    // Most weapons gain magazines, such as the shotgun's 30 + 36 = 66. Hand grenades have none, so
    // their gain goes to the rounds, 3 + 5 = 8, and the knife gains nothing.
    const Count after[] = {{"HandsGun", 10, 12},       {"HandsShootgun", 66, 6},   {"HandsTommyGun", 9, 50},
                           {"HandsFNScar", 10, 30},    {"HandsGrenadeGun", 13, 1}, {"HandsGrenade", 0, 8},
                           {"HandsSniperRifle", 11, 5}, {"HandsKnife", 0, 0}};
    for (auto& c : after) {
        EXPECT_EQ(AmmoOf(c.model).Magazine, c.magazines) << c.model;
        EXPECT_EQ(AmmoOf(c.model).bulletCount, c.rounds) << c.model;
    }
    EXPECT_TRUE(GameObject::Find("Pickups/AmmoCrate2")) << "one crate at a time";
    Sound* sound = nullptr;
    for (auto& s : AudioManager::instance->Sfx)
        if (s.name == "Ammo") sound = &s;
    ASSERT_TRUE(sound && sound->source);
    EXPECT_TRUE(sound->source->isPlaying());
}

// A pistol that ran dry (a reload found no magazine) reloads again once a crate brought some.
TEST_F(PickupTest, ACrateMakesADryWeaponReloadAgain) {
    WeaponAmmo& pistol = AmmoOf("HandsGun");
    pistol.Magazine = 0;
    pistol.bulletCount = 0;
    pistol.RechargeGun();
    ASSERT_TRUE(pistol.magazineEmpty);
    ASSERT_TRUE(WalkUntil(-90, [&] { return GameObject::Find("Pickups/AmmoCrate") == nullptr; }));
    EXPECT_FALSE(pistol.magazineEmpty);
    pistol.RechargeGun();
    EXPECT_EQ(pistol.bulletCount, pistol.maximalBullet);
    // The crate brings 5 magazines to the empty pistol and the reload spends one: 0 + 5 - 1 = 4.
    EXPECT_EQ(pistol.Magazine, 4);
}

TEST_F(PickupTest, KitStaysForAHealthyPlayerAndHealsAHurtOne) {
    GameObject* kit = GameObject::Find("Pickups/FirstAidKit");
    ASSERT_TRUE(kit);
    // Healthy: walk through it and back; the kit stays.
    ASSERT_TRUE(WalkUntil(90, [&] { return player->transform().position().x > 5; }));
    Run(0.5f);
    EXPECT_TRUE(GameObject::Find("Pickups/FirstAidKit"));
    ASSERT_TRUE(WalkUntil(180, [&] { return player->transform().position().x < 1; }));
    Run(0.5f);
    // Hurt, as an enemy hurts the player, then back into the kit.
    PlayerHealth().SetDamage(55);
    ASSERT_EQ(PlayerHealth().health, 45);
    // The second half turn faces the kit again; damage of 55 left 45, and the kit restores the
    // full 100.
    ASSERT_TRUE(WalkUntil(180, [&] { return PlayerHealth().health == 100; }));
    EXPECT_TRUE(PlayerHealth().Healparticle->isPlaying());
    Run(0.5f);
    EXPECT_TRUE(GameObject::Find("Pickups/FirstAidKit")) << "removed a second after use";
    // Together with the half second before, this makes about 1.1 s since the healing, just past
    // the one-second removal.
    Run(0.6f);
    EXPECT_FALSE(GameObject::Find("Pickups/FirstAidKit"));
    EXPECT_EQ(Hud().TextHealth->text, "100%");
}

TEST_F(PickupTest, CratesAndKitsTurnAndBob) {
    GameObject* crate = GameObject::Find("Pickups/AmmoCrate");
    const float y0 = crate->GetComponent<ArmoredBox>()->startY;
    EXPECT_FLOAT_EQ(y0, 0.5f) << "its height in the scene";
    const float yaw0 = crate->transform().eulerAngles().y;
    float lowest = y0, highest = y0;
    // 400 frames at 90 a second cover about 4.4 s of the bobbing.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        lowest = std::min(lowest, crate->transform().position().y);
        highest = std::max(highest, crate->transform().position().y);
    }
    EXPECT_NEAR(highest - y0, 0.25f, 0.02f) << "up by posY";
    EXPECT_NEAR(lowest, y0, 0.02f) << "and back down to where it started";
    // The difference is taken around the circle, so a yaw going from 350 to 10 counts as 20
    // degrees; its sign is dropped because either direction will do.
    EXPECT_GT(std::abs(Math::DeltaAngle(yaw0, crate->transform().eulerAngles().y)), 5) << "turning";
}

} // namespace
