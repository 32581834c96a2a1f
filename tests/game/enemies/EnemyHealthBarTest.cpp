// The bar over an enemy: filled from the health, trailing after damage, the summed damage shown
// for a while, and gone with the enemy.
#include "game/enemies/EnemyHealthBar.h"

#include "game/enemies/SliderBarFill.h"

#include "platform/Render.h"
#include "support/EngineFixture.h"

namespace {

// The slider and counter paths start at the enemy's root, not at the bar. The health of 80 differs
// from a new component's 100, so a bar that shows 80 must have read it from this enemy.
const char* kEnemy = R"({ "name": "Zombie", "components": [ { "type": "EnemyHealth", "health": 80, "colliderList": [] } ],
  "children": [ { "name": "Bar", "position": [0, 2, 0], "components": [ { "type": "EnemyHealthBar",
      "healthSlider": "Bar/Fill", "damageDelay": "Bar/Trail", "smoothDamageDelay": 2, "damageCounter": "Bar/Counter" } ],
    "children": [ { "name": "Fill", "components": [ { "type": "Slider" } ] },
                  { "name": "Trail", "components": [ { "type": "Slider" } ] },
                  { "name": "Counter", "components": [ { "type": "Text" } ] } ] } ] })";

class EnemyHealthBarTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"none"});
        zombie = Instantiate(Prefab{"tests/zombie.json", Json::parse(kEnemy)});
        ASSERT_TRUE(zombie);
        health = zombie->GetComponent<EnemyHealth>();
        barObject = &zombie->transform().Find("Bar")->gameObject();
        bar = barObject->GetComponent<EnemyHealthBar>();
        fill = zombie->transform().Find("Bar/Fill")->gameObject().GetComponent<Slider>();
        trail = zombie->transform().Find("Bar/Trail")->gameObject().GetComponent<Slider>();
        counter = zombie->transform().Find("Bar/Counter")->gameObject().GetComponent<Text>();
        // On this first step the bar finds the enemy above it and copies its health into both
        // sliders and the counter. The tests rely on that having happened.
        Steps(1);
    }
    GameObject* zombie = nullptr;
    GameObject* barObject = nullptr;
    EnemyHealth* health = nullptr;
    EnemyHealthBar* bar = nullptr;
    Slider *fill = nullptr, *trail = nullptr;
    Text* counter = nullptr;
};

TEST_F(EnemyHealthBarTest, StartsFullAtTheEnemysHealthAndFollowsIt) {
    EXPECT_EQ(fill->maxValue, 80);
    EXPECT_EQ(fill->value, 80);
    EXPECT_EQ(trail->maxValue, 80);
    EXPECT_EQ(trail->value, 80);
    EXPECT_EQ(counter->text, "80");
    EXPECT_FLOAT_EQ(EnemyHealthBar().damageCounterTimer, 1.5f);
    health->health = 55;
    Steps(1);
    EXPECT_EQ(fill->value, 55);
}

TEST_F(EnemyHealthBarTest, DamageSumsTheBurstTrailsDownAndShowsTheHealthAgainLater) {
    // Damage() changes only the bar, not the enemy: 80 - 3.4 = 76.6 on the slider, and 3.4 is
    // shown as 03. The second call brings the sum to 13.4, shown as 13.
    bar->Damage(3.4f);
    EXPECT_EQ(counter->text, "03") << "at least two digits";
    EXPECT_NEAR(fill->value, 76.6f, 1e-4f);
    bar->Damage(10);
    EXPECT_EQ(counter->text, "13");
    // The bar follows the enemy's health on each step, so the health has to drop too, or the next
    // step would fill the bar up again.
    health->health = 67;
    // The trail falls 2 per frame from 80 until it is below the bar.
    Steps(3);
    // Three falls of 2 bring the trail to about 74, still between the two values. It takes about
    // four more to pass 67, well within the ten steps below.
    EXPECT_LT(trail->value, 80);
    EXPECT_GT(trail->value, 67);
    Steps(10);
    EXPECT_LE(trail->value, fill->value);
    EXPECT_EQ(counter->text, "13") << "the summed damage stays a while";
    Steps(80);   // 1.5 s later
    EXPECT_EQ(counter->text, "67");
    bar->Damage(1);
    EXPECT_EQ(counter->text, "01") << "a new burst counts from zero";
}

TEST_F(EnemyHealthBarTest, TheBarsLookShortensFromItsRightEndWithTheSlider) {
    auto* look = zombie->transform().Find("Bar/Fill")->gameObject().AddComponent<SliderBarFill>();
    look->slider = fill;
    look->width = 0.8f;
    Steps(1);
    EXPECT_FLOAT_EQ(look->transform().localScale().x, 1);
    health->health = 20;   // a quarter left
    // Two steps, because a look updated before the bar in the same step would still read the
    // slider's earlier value.
    Steps(2);
    EXPECT_FLOAT_EQ(look->transform().localScale().x, 0.25f);
    // A quarter of the width 0.8 is 0.2. Scaling happens about the centre, so the look has to move
    // left by half of what is lost: (0.8 - 0.2) / 2 = 0.3.
    EXPECT_NEAR(look->transform().localPosition().x, -0.3f, 1e-5f) << "the left end stays put";
}

TEST_F(EnemyHealthBarTest, FacesTheCameraAndGoesWithTheEnemysDeath) {
    auto* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({5, 2, 0});
    Steps(1);
    // Camera and bar are both at height 2, so the direction to the camera is exactly +X, and a dot
    // product of 1 means the bar's forward axis points at it.
    EXPECT_NEAR(glm::dot(barObject->transform().forward(), Vector3(1, 0, 0)), 1, 1e-3f);
    // The Ref turns false when the object is destroyed. The raw barObject and bar pointers must
    // not be used after that.
    Ref<GameObject> alive = barObject;
    health->health = 0;
    Steps(1);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(zombie->transform().Find("Bar") == nullptr);
}

TEST_F(EnemyHealthBarTest, ABarWithoutAnEnemyAboveWarnsAndRemovesItself) {
    LogCapture log;
    auto* lonely = GameObject::Create("LonelyBar");
    // There is no EnemyHealth on this object or above it. Here the whole object goes, unlike a bar
    // that lacks one of its parts, which loses only the component.
    lonely->AddComponent<EnemyHealthBar>();
    Ref<GameObject> alive = lonely;
    Steps(1);
    EXPECT_TRUE(log.Contains("The character must have a ICharacter Interface"));
    EXPECT_FALSE(alive);
}

TEST_F(EnemyHealthBarTest, DamageOnABarWithoutItsPartsRemovesOnlyTheComponent) {
    // One missing part is enough: both sliders are still set. The removal is checked a step after
    // the call, when it has taken effect.
    bar->damageCounter = nullptr;
    LogCapture log;
    bar->Damage(5);
    Steps(1);
    EXPECT_TRUE(log.Contains("a slider or the counter is missing"));
    EXPECT_FALSE(barObject->GetComponent<EnemyHealthBar>());
    EXPECT_TRUE(zombie->transform().Find("Bar"));
}

} // namespace
