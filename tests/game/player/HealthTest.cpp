// The player's hit points and the HUD's health text, bar and blood overlay.
#include "game/levelflow/ChaptersScripts.h"
#include "game/levelflow/UIManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/Health.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

// SetUp builds only the HUD. Each test makes its own player, so it can choose the starting health
// and what else exists before the first frame.
class HealthTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"none"});
        auto* hud = GameObject::Create("HUD")->AddComponent<UIManager>();
        text = GameObject::Create("HealthText")->AddComponent<Text>();
        fill = GameObject::Create("HealthFill")->AddComponent<Image>();
        blood = GameObject::Create("Blood")->AddComponent<RawImage>();
        // Visible at the start, so an opacity of 0 later shows that the code cleared it.
        blood->color = Color(1, 1, 1, 0.7f);
        hud->TextHealth = text;
        hud->PlayerHealthFill = fill;
        hud->Blood = blood;
    }
    Health* MakePlayer(float startHealth = 100) {
        auto* go = GameObject::Create("Player");
        go->tag = "Player";
        health = go->AddComponent<Health>();
        // Set before the first step, which takes the starting value as the total: 150 here becomes
        // a totalhp of 150.
        health->health = startHealth;
        return health;
    }
    void Step() { engine->Step(0.02f); }
    float Opacity() const { return blood->color.a; }

    Text* text = nullptr;
    Image* fill = nullptr;
    RawImage* blood = nullptr;
    Health* health = nullptr;
};

TEST_F(HealthTest, FirstFrameShowsTheStartValueBeforeAnyFixedStep) {
    MakePlayer(150);
    // With time stopped, the text and the clear overlay must come from the first frame's own work.
    Time::timeScale = 0;   // no fixed step this frame
    Step();
    Time::timeScale = 1;
    EXPECT_EQ(text->text, "150%");
    EXPECT_EQ(health->totalhp, 150);
    EXPECT_EQ(Opacity(), 0) << "the overlay starts clear";
}

TEST_F(HealthTest, DamageLowersHealthTextBarAndShowsBloodBelowAFifth) {
    MakePlayer();
    Step();
    struct Case {
        int damage;
        float health;
        const char* label;
        float opacity;
    };
    // The hits add up on one player: 100, 58, 25, 19, 0. The two visible opacities fit 1 - health
    // / 25, so 19 gives 0.24 and 0 gives 1.
    for (Case c : {Case{42, 58, "58%", 0}, Case{33, 25, "25%", 0}, Case{6, 19, "19%", 0.24f}, Case{19, 0, "0%", 1.0f}}) {
        SCOPED_TRACE(c.damage);
        health->SetDamage(c.damage);
        EXPECT_EQ(health->health, c.health);
        EXPECT_NEAR(Opacity(), c.opacity, 1e-5f) << "set by the hit itself";
        Step();
        EXPECT_EQ(text->text, c.label);
        EXPECT_NEAR(fill->fillAmount, c.health / 100, 1e-6f);
        EXPECT_NEAR(Opacity(), c.opacity, 1e-5f);
    }
}

TEST_F(HealthTest, HealthCanFallBelowZeroOnceAndNoFurther) {
    MakePlayer(10);
    Step();
    // 10 - 30 is stored as -20, not cut to 0. The same opacity rule then gives 1 + 20 / 25 = 1.8,
    // while the text stops at 0%.
    health->SetDamage(30);
    EXPECT_EQ(health->health, -20);
    EXPECT_NEAR(Opacity(), 1.8f, 1e-5f) << "above full below zero";
    Step();
    EXPECT_EQ(text->text, "0%");
    health->SetDamage(30);
    EXPECT_EQ(health->health, -20) << "a dead player takes no more damage";
    EXPECT_FALSE(health->isFail) << "without a level flow no defeat starts";
}

TEST_F(HealthTest, DeathStartsTheDefeatOnceAndStopsTheFiring) {
    auto* banner = GameObject::Create("DefeatBanner");
    banner->SetActive(false);
    UIManager::Instance->GameOverBarPanel = banner;
    // The defeat needs this object: in the test above, which has none, isFail stays false after
    // death.
    GameObject::Create("LevelFlow")->AddComponent<ChaptersScripts>();
    auto* player = MakePlayer();
    auto* manager = player->gameObject().AddComponent<PlayerManager>();
    Step();
    manager->ShootNow = true;
    // The hit only lowers the health. Failing, the banner and the end of firing follow in the next
    // step.
    health->SetDamage(100);
    EXPECT_FALSE(health->isFail) << "noticed at the next fixed step";
    Step();
    EXPECT_TRUE(health->isFail);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_FALSE(manager->ShootNow);
    // Hidden by hand, so a second start of the defeat in the next ten steps would bring it back.
    banner->SetActive(false);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FALSE(banner->activeSelf()) << "started once only";
}

TEST_F(HealthTest, TextIsTheShortestDecimalAndTheOverlayClearsAboveAFifth) {
    MakePlayer();
    Step();
    health->SetDamage(90);
    Step();
    // At 10 health the overlay shows, so the 0 checked after healing is a real change.
    ASSERT_GT(Opacity(), 0);
    // Written straight to the field, with no method called, so text, bar and overlay have to pick
    // it up in the next step.
    health->health = 57.5f;   // healed by a kit or the HUD button
    Step();
    EXPECT_EQ(text->text, "57.5%");
    EXPECT_EQ(Opacity(), 0);
    EXPECT_NEAR(fill->fillAmount, 0.575f, 1e-6f);
}

TEST_F(HealthTest, WorksWithoutAHud) {
    GameObject::Find("HUD")->SetActive(false);
    Destroy(GameObject::Find("HUD"));
    // A frame passes before the player is made, so the HUD is already gone when the player starts.
    Step();
    MakePlayer();
    Step();
    // Down to 5, below the fifth where blood would show, so the overlay's case is also run with no
    // HUD.
    health->SetDamage(95);
    Step();
    EXPECT_EQ(health->health, 5);
}

} // namespace
