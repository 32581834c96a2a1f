// The shipped hands controllers: every weapon offers the states and triggers the behaviour
// machine, the shot timing and the weapon switch rely on.
#include <filesystem>

#include "platform/Animation.h"
#include "support/EngineFixture.h"

namespace {

// Loads the animator controller of each of the eight weapons from its JSON asset and checks it
// against a table of what that weapon needs. The fixture starts the engine with animation alone,
// as no scene or model is involved. States, parameters, the entry state, looping and the fades out
// of shooting are all read from the loaded data, without playing anything.
class HandsControllersTest : public EngineFixture {
protected:
    void SetUp() override { StartEngine({"anim"}); }
};

TEST_F(HandsControllersTest, EveryWeaponHasTheStatesAndTriggersTheRulesUse) {
    struct Case {
        const char* file;
        bool reloads;
        bool automatic;
    };
    const Case cases[] = {
        {"anim/weapons/pistol.json", true, false},     {"anim/weapons/shotgun.json", true, false},
        {"anim/weapons/tommygun.json", true, true},    {"anim/weapons/fnscar.json", true, true},
        {"anim/weapons/sniper.json", true, false},     {"anim/weapons/grenadegun.json", true, false},
        {"anim/weapons/grenade.json", false, false},   {"anim/weapons/knife.json", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto ctl = AnimatorController::LoadAsset(c.file, error);
        // A controller that fails to load ends the whole test here, so the weapons after it in the
        // table go unchecked.
        ASSERT_TRUE(ctl) << error;
        for (const char* s : {"BaseLayer.Idle", "BaseLayer.Walk", "BaseLayer.Run", "BaseLayer.Shot", "BaseLayer.AimingShot",
                              "BaseLayer.Aiming", "BaseLayer.AimingWalk", "BaseLayer.Get", "BaseLayer.Hide",
                              "BaseLayer.IdleOther"})
            EXPECT_GE(ctl->FindState(s), 0) << s;
        // Compared both ways: the grenade and the knife must lack a Recharge state, although the
        // Recharge parameter below is required of every weapon.
        EXPECT_EQ(ctl->FindState("Recharge") >= 0, c.reloads);
        EXPECT_EQ(ctl->entryState, ctl->FindState("Get")) << "a model shown starts with its take-out";
        for (const char* p : {"Idle", "Shot", "AimingShot", "Recharge", "IdleOther", "Hide"})
            EXPECT_GE(ctl->FindParameter(p), 0) << p;
        // Automatic fire takes one round per cycle of Shot, so only the tommy gun and the fnscar
        // may loop it.
        EXPECT_EQ(ctl->states[static_cast<size_t>(ctl->FindState("Shot"))].loop, c.automatic);
        EXPECT_FALSE(ctl->states[static_cast<size_t>(ctl->FindState("Hide"))].loop);
        // Leaving a shooting state never fades: the shot timing reads the state's own time.
        for (const char* shooting : {"Shot", "AimingShot"})
            for (auto& t : ctl->states[static_cast<size_t>(ctl->FindState(shooting))].transitions)
                EXPECT_EQ(t.duration, 0) << shooting << " to " << ctl->states[static_cast<size_t>(t.destination)].name;
    }
}

} // namespace
