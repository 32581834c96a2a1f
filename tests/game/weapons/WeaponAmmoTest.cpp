// Rounds and reloads of one weapon, and the HUD's ammunition label.
#include "game/weapons/CountAmmo.h"
#include "game/weapons/WeaponAmmo.h"
#include "support/EngineFixture.h"

namespace {

// Checks the ammunition counters of one weapon by calling its shot and reload methods directly;
// only the label test steps the engine, because the label's text is refreshed in a step. SetUp
// makes a fresh weapon, Counts puts it into a known state, and the tests then compare rounds
// loaded, spare magazines and the empty flag. The label shows whichever weapon its counter points
// at.
class WeaponAmmoTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"none"});
        ammo = GameObject::Create("Gun")->AddComponent<WeaponAmmo>();
    }
    // Clears the empty flag too, since a set flag stops RechargeGun and the table below reuses one
    // component for its cases.
    void Counts(int bullets, int magazines, bool oneBullet = false, int maximalBullet = 10) {
        ammo->bulletCount = bullets;
        ammo->Magazine = magazines;
        ammo->OneBullet = oneBullet;
        ammo->maximalBullet = maximalBullet;
        ammo->magazineEmpty = false;
    }
    WeaponAmmo* ammo = nullptr;
};

TEST_F(WeaponAmmoTest, NewComponentDefaults) {
    EXPECT_EQ(ammo->Magazine, 3);
    EXPECT_EQ(ammo->maximalBullet, 10);
    EXPECT_EQ(ammo->maximalBulletGun, 8);
    EXPECT_EQ(ammo->bulletCount, 10);
    EXPECT_FALSE(ammo->magazineEmpty || ammo->OneBullet || ammo->Unlimited);
}

TEST_F(WeaponAmmoTest, StepsOfShotsAndReloads) {
    enum Op { Shot, Reload, ReloadMagazine, ReloadOne };
    struct Case {
        const char* name;
        int bullets, magazines;
        bool oneBullet;
        int maximalBullet;
        Op op;
        int bulletsAfter, magazinesAfter;
        bool emptyAfter;
    };
    // BulletCounter with no rounds loaded goes to the reload instead, and that call takes no
    // round: 0 loaded and 2 spare become 10 and 1, not 9 and 1. OneBullet makes the reload add
    // maximalBullet rather than set the count to it. The two direct rules ignore OneBullet, so 5
    // rounds become 6 with it set and 5 + 2 = 7 without it.
    const Case cases[] = {
        {"shot takes a round", 1, 2, false, 10, Shot, 0, 2, false},
        {"reload fills and costs a magazine", 0, 2, false, 10, Reload, 10, 1, false},
        {"reload drops the rounds left", 4, 2, false, 10, Reload, 10, 1, false},
        {"shot with none loaded reloads", 0, 2, false, 10, Shot, 10, 1, false},
        {"shot with none loaded, one shell", 0, 2, true, 1, Shot, 1, 1, false},
        {"shot with nothing left", 0, 0, false, 10, Shot, 0, 0, true},
        {"one-shell reload adds", 3, 4, true, 1, Reload, 4, 3, false},
        {"one-shell reload, none spare", 3, 0, true, 1, Reload, 3, 0, true},
        {"reload, none spare", 2, 0, false, 10, Reload, 2, 0, true},
        {"magazine rule", 5, 1, true, 6, ReloadMagazine, 6, 0, false},
        {"magazine rule, none spare", 5, 0, false, 6, ReloadMagazine, 5, 0, true},
        {"one-shell rule", 5, 1, false, 2, ReloadOne, 7, 0, false},
        {"one-shell rule, none spare", 5, -1, false, 2, ReloadOne, 5, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts(c.bullets, c.magazines, c.oneBullet, c.maximalBullet);
        switch (c.op) {
            case Shot: ammo->BulletCounter(); break;
            case Reload: ammo->RechargeGun(); break;
            case ReloadMagazine: ammo->RechargeMagazine(); break;
            case ReloadOne: ammo->RechargeOneBullet(); break;
        }
        EXPECT_EQ(ammo->bulletCount, c.bulletsAfter);
        EXPECT_EQ(ammo->Magazine, c.magazinesAfter);
        EXPECT_EQ(ammo->magazineEmpty, c.emptyAfter);
    }
}

TEST_F(WeaponAmmoTest, OnceEmptyTheReloadNeverRefillsAgain) {
    Counts(0, 0);
    ammo->RechargeGun();
    ASSERT_TRUE(ammo->magazineEmpty);
    ammo->Magazine = 5;   // a crate later
    ammo->RechargeGun();
    EXPECT_EQ(ammo->bulletCount, 0);
    EXPECT_EQ(ammo->Magazine, 5);
    // The two plain rules ignore the flag.
    ammo->RechargeMagazine();
    // Counts(0, 0) left maximalBullet at 10, so one of the 5 new magazines is spent and 10 rounds
    // are loaded.
    EXPECT_EQ(ammo->bulletCount, 10);
    EXPECT_EQ(ammo->Magazine, 4);
}

TEST_F(WeaponAmmoTest, LabelFollowsTheWeaponShownEveryStep) {
    auto* label = GameObject::Create("AmmoLabel");
    auto* text = label->AddComponent<Text>();
    auto* counter = label->AddComponent<CountAmmo>();
    engine->Step(0.02f);
    EXPECT_EQ(text->text, "") << "nothing shown without a weapon";
    Counts(7, 3);
    counter->Ammo = ammo;
    engine->Step(0.02f);
    EXPECT_EQ(text->text, "Ammo: 7 / 3");
    ammo->BulletCounter();
    engine->Step(0.02f);
    EXPECT_EQ(text->text, "Ammo: 6 / 3");
    auto* other = GameObject::Create("Other")->AddComponent<WeaponAmmo>();
    // 12 is above this weapon's default maximalBullet of 10; the label prints the count as it is.
    other->bulletCount = 12;
    other->Magazine = 3;
    counter->Ammo = other;
    engine->Step(0.02f);
    EXPECT_EQ(text->text, "Ammo: 12 / 3");
}

} // namespace
