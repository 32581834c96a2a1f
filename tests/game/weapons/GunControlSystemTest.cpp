// The ray-cast bullets: the ring of directions and its rebuild, the rays picked, the cast, the
// damage to enemy parts only, the hit effect and the muzzle flash.
#include "game/enemies/EnemyDamage.h"
#include "game/enemies/EnemyHealth.h"
#include "game/weapons/GunControlSystem.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {

// Fifty of these steps make up the 1 s between timed rebuilds of the ring.
constexpr float kDt = 0.02f;

// A gun at (0, 1.5, 0) looks along +Z at parts placed at the same height. With gunDamage at 20 a
// hit costs 21, the extra point being added by the part that was hit. The light starts off so that
// a flash is visible as a change.
class GunControlSystemTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics"});
        auto* go = GameObject::Create("Gun");
        go->transform().SetPosition(Vector3(0, 1.5f, 0));
        bullets = go->AddComponent<GunControlSystem>();
        bullets->transfObj = &go->transform();
        bullets->range = bullets->rangeshot = 30;
        bullets->gunDamage = 20;
        bullets->radius = 0.5f;
        bullets->ligth = go->AddComponent<Light>();
        bullets->ligth->SetEnabled(false);
    }
    // An enemy part straight ahead at `distance`, `size` wide.
    EnemyHealth* Enemy(float distance, float size = 3, const char* tag = "HitedEnemy") {
        // Health sits on the untagged root, while the tag, the collider and the damage receiver
        // sit on the child, so a hit has to travel from the part to its owner. The box is 0.2
        // deep, which puts its near face 0.1 before `distance`.
        auto* root = GameObject::Create("Enemy");
        auto* health = root->AddComponent<EnemyHealth>();
        auto* part = GameObject::Create("Part", &root->transform());
        part->tag = tag;
        part->transform().SetPosition(Vector3(0, 1.5f, distance));
        part->AddComponent<BoxCollider>()->size = Vector3(size, size, 0.2f);
        part->AddComponent<EnemyDamage>()->Health = health;
        return health;
    }
    GunControlSystem* bullets = nullptr;
};

TEST_F(GunControlSystemTest, RingIsEvenlySpacedAroundTheMuzzleAxisAtTheRadius) {
    // The turn has to come before the first step, because that step fixes the ring's axis and
    // origin.
    bullets->transform().SetEulerAngles(Vector3(0, 90, 0));   // looking along +X
    engine->Step(kDt);                                          // first frame: the ring is built
    ASSERT_EQ(bullets->listBullet.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        const auto& b = bullets->listBullet[i];
        EXPECT_NEAR(glm::length(b.vBullet), 0.5f, 1e-4f) << i;
        EXPECT_NEAR(glm::dot(b.vBullet, Vector3(1, 0, 0)), 0, 1e-4f) << "across the muzzle axis";
        EXPECT_NEAR(glm::distance(b.Center, Vector3(0, 1.5f, 0)), 0, 1e-4f) << "from the muzzle";
        // The modulo pairs the last ray with the first, so the check also covers the gap that
        // closes the circle. Dividing by 0.25, the product of two lengths of 0.5, leaves the
        // cosine, and 360 / 16 gives 22.5 degrees.
        const auto& next = bullets->listBullet[(i + 1) % 16];
        float angle = std::acos(glm::dot(b.vBullet, next.vBullet) / 0.25f) * Math::Rad2Deg;
        EXPECT_NEAR(angle, 22.5f, 0.01f) << i;
    }
    EXPECT_NEAR(bullets->angely, 90, 1e-3f);
}

TEST_F(GunControlSystemTest, RandomRadiiStayInTheirRangeAndTheLastRayIsNeverPicked) {
    bullets->random = true;
    bullets->minRadius = 0.1f;
    bullets->radius = 0.4f;
    // The size of this list sets how many rays are picked each time. Four picks over 50 rounds
    // make 200 chances, so a last ray that could be picked would almost surely turn up.
    bullets->seletedRay.resize(4);
    engine->Step(kDt);
    for (int round = 0; round < 50; ++round) {
        bullets->CalculateDispersionBullet();
        for (auto& b : bullets->listBullet) {
            float r = glm::length(b.vBullet);
            EXPECT_GE(r, 0.1f - 1e-5f);
            EXPECT_LE(r, 0.4f + 1e-5f);
        }
        // Picks are made after the rebuild so that they are compared with the ring they came from.
        bullets->SelectRangomRay();
        for (auto& picked : bullets->seletedRay)
            EXPECT_NE(picked.vBullet, bullets->listBullet.back().vBullet) << "the last ray of the ring";
    }
}

TEST_F(GunControlSystemTest, ShotsBetweenRebuildsShareTheirRayAndOrigin) {
    EnemyHealth* enemy = Enemy(10);
    engine->Step(kDt);
    // Held by value, so a later rebuild cannot change what the checks compare against.
    auto first = bullets->seletedRay[0];
    bullets->Shot = true;
    engine->Step(kDt);
    EXPECT_EQ(enemy->health, 100 - 21);
    EXPECT_FALSE(bullets->Shot);
    // 0.3 s later, the gun carried 2 m to the side: the origin is still the one of the rebuild.
    bullets->transform().SetPosition(Vector3(2, 1.5f, 0));
    for (int i = 0; i < 15; ++i) engine->Step(kDt);
    EXPECT_EQ(bullets->seletedRay[0].Center, first.Center);
    EXPECT_EQ(bullets->seletedRay[0].vBullet, first.vBullet);
    // The part spans x from -1.5 to 1.5, so a ray going straight ahead from the gun's new place at
    // x = 2 would miss it. A second loss of 21 therefore shows that the old origin was used.
    bullets->Shot = true;
    engine->Step(kDt);
    EXPECT_EQ(enemy->health, 100 - 42) << "cast from where the ring was built";
    // The rebuild at 1 s moves the origin along.
    for (int i = 0; i < 40; ++i) engine->Step(kDt);
    // 58 steps, or 1.16 s, have passed since the start, so the timed rebuild has happened.
    EXPECT_NEAR(glm::distance(bullets->seletedRay[0].Center, Vector3(2, 1.5f, 0)), 0, 1e-4f);
}

TEST_F(GunControlSystemTest, FirstShotOfANewGunLeavesItsMuzzle) {
    // Shot in the very first frame, before any timed rebuild.
    EnemyHealth* enemy = Enemy(10, 1.5f);
    // No step runs before arming, so the ring has to be built and cast from within the same frame.
    // The smaller part reaches down only to y = 0.75, which a level ray from the world origin
    // would pass beneath.
    bullets->Shot = true;
    engine->Step(kDt);
    EXPECT_EQ(enemy->health, 100 - 21);
}

TEST_F(GunControlSystemTest, OnlyEnemyPartsWithinRangeAndMaskTakeDamage) {
    struct Case {
        const char* name;
        float distance;
        const char* tag;
        int mask;
        bool hurt;
    };
    // Each later case changes one thing from the first. A mask of -1 has every layer bit set,
    // while ~1 clears only bit 0, the layer the parts are on.
    const Case cases[] = {
        {"enemy part in range", 10, "HitedEnemy", -1, true},
        {"beyond the range", 31, "HitedEnemy", -1, false},
        {"not an enemy part", 10, "Untagged", -1, false},
        {"layer outside the mask", 10, "HitedEnemy", ~1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyHealth* enemy = Enemy(c.distance, 3, c.tag);
        bullets->LayerMask.value = c.mask;
        engine->Step(kDt);
        bullets->Shot = true;
        LogCapture log;
        engine->Step(kDt);
        EXPECT_EQ(enemy->health, c.hurt ? 79 : 100);
        // The log follows the cast and not the damage: the untagged part is logged as hit but
        // keeps its 100 health.
        EXPECT_EQ(log.Contains("hit Now1"), c.distance < 30 && c.mask == -1) << "any hit is logged";
        // The old part has to be gone before the next case, or it would stop the ray meant for a
        // farther one, such as the part at 31.
        Destroy(&enemy->gameObject());
        engine->Step(kDt);
    }
}

TEST_F(GunControlSystemTest, HitEffectAtTheHitPointForHalfASecondAndAShortFlash) {
    std::string error;
    bullets->ParticleHited = Prefab::LoadAsset("prefabs/weapons/hit_blood.json", error);
    ASSERT_TRUE(bullets->ParticleHited) << error;
    Enemy(10);
    engine->Step(kDt);
    bullets->timeFlash = 0.05f;
    bullets->Shot = true;
    engine->Step(kDt);
    GameObject* effect = GameObject::Find("HitBlood");
    ASSERT_TRUE(effect);
    EXPECT_NEAR(effect->transform().position().z, 9.9f, 0.01f) << "on the part's near face";
    EXPECT_TRUE(bullets->ligth->enabled());
    // Together with the shot's own frame these two steps make 0.06 s, just over the 0.05 s flash.
    engine->Step(kDt);
    engine->Step(kDt);
    EXPECT_FALSE(bullets->ligth->enabled()) << "off after timeFlash";
    // With the two steps above this makes 0.54 s since the shot, just past the effect's half
    // second.
    for (int i = 0; i < 25; ++i) engine->Step(kDt);
    EXPECT_FALSE(GameObject::Find("HitBlood"));
}

TEST_F(GunControlSystemTest, DeadPlayerKeepsTheBulletArmedWithoutCasting) {
    auto* player = GameObject::Create("Player");
    auto* health = player->AddComponent<Health>();
    // The gun gets no direct reference to the player's health. Hanging it under the player before
    // its first step is what links the two.
    bullets->transform().SetParent(&player->transform());
    EnemyHealth* enemy = Enemy(10);
    engine->Step(kDt);
    health->health = 0;
    bullets->Shot = true;
    engine->Step(kDt);
    // The request is kept, not used up, in contrast to a living player's shot, which clears the
    // flag in the same step.
    EXPECT_TRUE(bullets->Shot);
    EXPECT_EQ(enemy->health, 100);
}

TEST_F(GunControlSystemTest, DebugLinesFollowTheRingAndThePickedRays) {
    bullets->debug = true;
    engine->Step(kDt);
    ASSERT_EQ(bullets->debugLines.size(), 17u) << "16 of the ring and 1 picked";
    // The picked rays come after the ring in the list, so the last line is the picked one, drawn
    // in red.
    EXPECT_EQ(bullets->debugLines.back().color, Color(1, 0, 0, 1));
}

} // namespace
