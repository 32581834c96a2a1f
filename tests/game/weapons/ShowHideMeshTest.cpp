// The grenade in the hand: hidden once the throw is under way, a fresh one for the next throw,
// and shown after the throw only while grenades remain.
#include "game/player/HandsFixture.h"
#include "game/weapons/PlayerHideGranade.h"

namespace {

class PlayerHideGranadeTest : public HandsFixture {
protected:
    void SetUp() override {
        HandsFixture::SetUp();
        grenade = GameObject::Create("Grenade", &hands->transform());
        // The control's animator and rounds are set in the data, before anything wakes.
        hands->SetActive(false);
        control->CurAnimator = animator;
        control->Ammo = ammo;
        hide = hands->AddComponent<PlayerHideGranade>();
        hide->plBehaviorContr = control;
        hide->objectForHide = {grenade};
        hide->percentHide = 0.6f;
        hide->percentShow = 0.2f;
        hide->BhAnimator = {{"Shot"}};
        hands->SetActive(true);
    }
    GameObject* grenade = nullptr;
    PlayerHideGranade* hide = nullptr;
};

TEST_F(PlayerHideGranadeTest, HiddenAfterTheThrowFractionShownAgainNextCycle) {
    ASSERT_EQ(hide->animator.Get(), animator) << "copied from the control at creation";
    ammo->bulletCount = 3;
    struct Case {
        const char* state;
        float t;
        bool shown;
    };
    const Case cases[] = {
        {"Shot", 0.3f, true},  {"Shot", 0.61f, false}, {"Shot", 0.9f, false}, {"Shot", 1.1f, false},
        {"Shot", 1.3f, true},  {"Shot", 1.7f, false},  {"Idle", 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.t));
        Place(c.state, c.t);
        Frame();
        EXPECT_EQ(grenade->activeSelf(), c.shown);
        EXPECT_EQ(hide->Hide, !c.shown);
    }
}

TEST_F(PlayerHideGranadeTest, LastGrenadeThrownKeepsTheHandEmpty) {
    ammo->bulletCount = 1;
    Place("Shot", 0.7f);
    Frame();
    ASSERT_FALSE(grenade->activeSelf());
    ammo->bulletCount = 0;
    Place("Idle", 0.1f);
    Steps(5, kDt);
    EXPECT_FALSE(grenade->activeSelf());
    ammo->bulletCount = 5;   // a crate
    Frame();
    EXPECT_TRUE(grenade->activeSelf());
}

} // namespace
