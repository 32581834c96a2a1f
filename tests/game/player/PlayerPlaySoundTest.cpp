// The reload sound, the refill at the start of the reload animation, the re-arm of a repeating
// one-shell reload, and the cartridge in the hand.
#include "game/player/HandsFixture.h"
#include "game/player/PlayerPlaySound.h"
#include "game/player/SoundCounter.h"

namespace {

// Places the hands animator at chosen points of the reload and checks what PlayerPlaySound does
// there: plays the bound sound, moves ammunition from the spares to the gun, and shows or hides
// the cartridge. The control and listener are disabled so that neither changes triggers or
// behaviour, but the control still carries the animator and ammo references. SetUp binds one
// source to the Recharge state and attaches the play counter before the first frame.
class PlayerPlaySoundTest : public HandsFixture {
protected:
    std::set<std::string> Services() const override { return {"anim", "audio"}; }
    void SetUp() override {
        HandsFixture::SetUp();
        // Only the sound acts here; the control's references are set as the data sets them.
        control->SetEnabled(false);
        control->CurAnimator = animator;
        control->Ammo = ammo;
        listener->SetEnabled(false);
        source = MakeSource("sounds/weapons/reload_shotgun.json", &hands->transform());
        ASSERT_TRUE(source->clip);
        play = hands->AddComponent<PlayerPlaySound>();
        PlayerPlaySound::BehaviorSound entry;
        entry.SoundFromBehavior = source;
        // The entry is matched by animation state name, so this must equal the name the tests pass
        // to Place.
        entry.Behavior.AnimationName = "Recharge";
        play->BhSound = {entry};
        counter = SoundCounter::Watch(source);
        Frame();   // first frames
    }
    AudioSource* source = nullptr;
    PlayerPlaySound* play = nullptr;
    SoundCounter* counter = nullptr;
};

TEST_F(PlayerPlaySoundTest, ReloadRefillsAtItsFirstStep) {
    ammo->bulletCount = 0;
    ammo->Magazine = 2;
    ammo->maximalBullet = 12;
    Place("Recharge", 0.0f);
    Frame();
    // The refill fills up to maximalBullet and costs one magazine: 0 rounds and 2 spares become 12
    // and 1.
    EXPECT_EQ(ammo->bulletCount, 12);
    EXPECT_EQ(ammo->Magazine, 1);
    EXPECT_EQ(counter->plays, 1);
    // A single play of the reload refills once.
    for (float t : {0.2f, 0.5f, 0.85f}) {
        Place("Recharge", t);
        Frame();
    }
    EXPECT_EQ(ammo->Magazine, 1);
    EXPECT_EQ(counter->plays, 1);
}

TEST_F(PlayerPlaySoundTest, WithoutRefillTheSoundStillPlays) {
    play->PartSysContr = false;
    ammo->bulletCount = 0;
    ammo->Magazine = 2;
    Place("Recharge", 0.0f);
    Frame();
    EXPECT_EQ(counter->plays, 1);
    EXPECT_EQ(ammo->bulletCount, 0);
    EXPECT_EQ(ammo->Magazine, 2);
}

TEST_F(PlayerPlaySoundTest, RepeatingOneShellReloadSoundsAndAddsEveryCycle) {
    ammo->OneBullet = true;
    ammo->maximalBullet = 1;
    ammo->bulletCount = 0;
    ammo->Magazine = 10;
    animator->speed = 1;   // the looping state runs: 1 s per cycle
    Place("Recharge", 0.0f);
    // 150 steps of 0.02 s are 3 s. Each one-second cycle plays once, adds one round and takes one
    // from Magazine, so 0 and 10 end as 3 and 7.
    Steps(150, kDt);       // 3 cycles
    EXPECT_EQ(counter->plays, 3);
    EXPECT_EQ(ammo->bulletCount, 3);
    EXPECT_EQ(ammo->Magazine, 7);
}

TEST_F(PlayerPlaySoundTest, CartridgeShowsFromThirtyToNinetyPercentOfEachCycle) {
    auto* cartridge = GameObject::Create("Shell", &hands->transform());
    cartridge->SetActive(false);
    play->PatronMesh = cartridge;
    play->showMesh = true;
    struct Case {
        const char* state;
        float t;
        bool shown;
    };
    // Only the fraction of the cycle counts: 1.2 is 0.2 and hidden, 1.5 is 0.5 and shown, 2.95 is
    // 0.95 and hidden. The start at 0.3 is included and the end at 0.9 is not. Row order matters,
    // as the Idle row follows a shown one and expects the cartridge still out.
    const Case cases[] = {{"Recharge", 0.1f, false}, {"Recharge", 0.3f, true},  {"Recharge", 0.89f, true},
                          {"Recharge", 0.9f, false}, {"Recharge", 1.2f, false}, {"Recharge", 1.5f, true},
                          {"Idle", 0.5f, true},      {"Recharge", 2.95f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.t));
        Place(c.state, c.t);
        Frame();
        EXPECT_EQ(cartridge->activeSelf(), c.shown);
        EXPECT_EQ(play->setVisual, c.shown);
    }
}

} // namespace
