// The death component: effect, one kill event, and the dissolve of the whole body.
#include "game/enemies/Enemy.h"

#include <cmath>

#include "support/EngineFixture.h"

namespace {

// Two enemies drawn with the same skin file; the first also has a shirt of its own.
const char* kEnemy = R"({ "name": "Walker", "components": [ { "type": "Enemy", "enabled": false,
      "meshRenderer": "Body", "particle": "DeathEffect" } ],
  "children": [
    { "name": "Body", "components": [ { "type": "MeshRenderer", "material": "materials/test_skin.json" } ],
      "children": [ { "name": "Head", "components": [ { "type": "MeshRenderer", "material": "materials/test_skin.json" } ] },
                    { "name": "Shirt", "components": [ { "type": "MeshRenderer", "material": { "color": "#336633" } } ] } ] },
    { "name": "DeathEffect", "active": false } ] })";

// Both enemies come from one template, so that changes to the first can be checked against the
// second. The kill event is static, not tied to either enemy, and the listener gathers whatever it
// sends in kills.
class EnemyTest : public EngineFixture {
protected:
    void SetUp() override {
        // The skin has to be on disk before Make() builds the enemies, whose renderers name it by
        // path. The engine gets the same temporary directory as its content.
        WriteFile("materials/test_skin.json", R"({ "color": "#88aa77", "floats": { "_Cutoff": 0 } })");
        StartEngine({"none"}, TempDir());
        token = Enemy::OnKillEnemy.AddListener([this](GameObject* go) { kills.push_back(go); });
        a = Make();
        b = Make();
    }
    void TearDown() override {
        // The listener holds this fixture's address and the event outlives the fixture, so it has
        // to go before the fixture does.
        Enemy::OnKillEnemy.RemoveListener(token);
        EngineFixture::TearDown();
    }
    GameObject* Make() {
        GameObject* go = Instantiate(Prefab{"prefabs/test_walker.json", Json::parse(kEnemy)});
        EXPECT_TRUE(go);
        return go;
    }
    // The part is a path from the enemy's root, such as Body/Head, and must lead to an object with
    // a MeshRenderer, as no lookup here is checked.
    static float Cutoff(GameObject* enemy, const char* part) {
        return enemy->transform().Find(part)->gameObject().GetComponent<MeshRenderer>()->material->GetFloat("_Cutoff");
    }
    int token = 0;
    std::vector<GameObject*> kills;
    GameObject *a = nullptr, *b = nullptr;
};

TEST_F(EnemyTest, ADisabledEnemyDoesNothing) {
    Steps(10);
    EXPECT_TRUE(kills.empty());
    EXPECT_FALSE(a->transform().Find("DeathEffect")->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Cutoff(a, "Body"), 0);
}

TEST_F(EnemyTest, EnabledItShowsTheEffectAndRaisesTheKillEventOnceWithItsRoot) {
    Enemy* death = a->GetComponent<Enemy>();
    death->SetEnabled(true);
    Steps(1);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0], a);
    EXPECT_TRUE(a->transform().Find("DeathEffect")->gameObject().activeSelf());
    // Enabled again and again (the manager does so on every later step): still one event.
    for (int i = 0; i < 20; ++i) {
        death->SetEnabled(true);
        Steps(1);
    }
    // Going off and on again is a separate case from repeated enabling: an event tied to the
    // change of state would go out a second time here.
    death->SetEnabled(false);
    Steps(1);
    death->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(kills.size(), 1u);
}

TEST_F(EnemyTest, TheWholeBodyDissolvesAlongTheSineCurveAndNoOtherEnemy) {
    a->GetComponent<Enemy>()->SetEnabled(true);
    Steps(1);   // the first frame writes sin(0)
    EXPECT_FLOAT_EQ(Cutoff(a, "Body"), 0);
    Steps(150);   // three seconds of 0.02 s frames
    // The first frame wrote the sine at time 0, so the 150th after it writes at 3 s. The curve
    // takes half the time: sin(3 * 0.5) is about 0.997.
    float expected = std::sin(150 * 0.02f * 0.5f);   // sin 1.5, nearly 1
    EXPECT_NEAR(Cutoff(a, "Body"), expected, 1e-3f);
    EXPECT_NEAR(Cutoff(a, "Body/Head"), expected, 1e-3f) << "parts of the same skin dissolve with the body";
    EXPECT_NEAR(Cutoff(a, "Body/Shirt"), expected, 1e-3f) << "parts of other materials too";
    // The time moves on after the cutoff is written, so after 151 frames t is 3.02 while the
    // cutoff still shows 3.00.
    EXPECT_NEAR(a->GetComponent<Enemy>()->t, 151 * 0.02f, 1e-3f);
    // The second enemy names the same skin file, so a write to a shared material would show up
    // here.
    EXPECT_FLOAT_EQ(Cutoff(b, "Body"), 0) << "the other enemy keeps its solid skin";
    EXPECT_FLOAT_EQ(Cutoff(b, "Body/Head"), 0);
}

TEST_F(EnemyTest, WithoutABodyTheEventStillGoesOutAndTheFaultIsNamed) {
    LogCapture log;
    Enemy* death = a->GetComponent<Enemy>();
    death->meshRenderer = nullptr;
    death->SetEnabled(true);
    // Several frames run without a body, so the count also shows that the event is not sent again
    // on each of them.
    Steps(3);
    EXPECT_EQ(kills.size(), 1u);
    EXPECT_TRUE(log.Contains("Walker\": meshRenderer is not set"));
}

} // namespace
