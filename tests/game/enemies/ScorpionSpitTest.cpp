// The scorpion's spit in the arena as the game runs it: no test-made particle world, only the
// engine's services. The spit's particles meet the player's body through the physics world and
// each contact costs the player the spit's damage.
#include <cmath>

#include "game/enemies/ArenaWaves.h"
#include "game/enemies/EnemyFireAttack.h"
#include "game/levelflow/UIManager.h"
#include "game/player/Health.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/EngineFixture.h"

namespace {

class ScorpionSpitTest : public EngineFixture {
protected:
    void SetUp() override {
        StartEngine({"physics", "nav", "anim", "audio", "prefs"});
        ASSERT_TRUE(engine->LoadSceneNow("arena"));
        GameObject* player = GameObject::Find("Player");
        ASSERT_TRUE(player);
        health = player->GetComponent<Health>();
        ASSERT_TRUE(health);
        waves = FindObjectOfType<ArenaWaves>();
        ASSERT_TRUE(waves);
        Steps(1);
    }
    Health* health = nullptr;
    ArenaWaves* waves = nullptr;
};

TEST_F(ScorpionSpitTest, TheSpitReachesThePlayerAndEachContactDealsItsDamage) {
    ASSERT_NE(ParticleCollisionWorld::Get(), nullptr) << "the physics service gives particles its world";
    health->health = 1000;   // counted, not killed
    auto* flash = GameObject::Find("HitEffect")->GetComponent<TweenAnimation>();
    ASSERT_TRUE(flash);
    // A scorpion 10 m ahead, facing the player; it closes to its 6 m and spits.
    GameObject* scorpion = waves->SpawnOne(3, {0, 0, 10}, Math::Euler(0, 180, 0));
    ASSERT_TRUE(scorpion);
    ASSERT_EQ(scorpion->name, "Scorpion");
    auto* spit = scorpion->GetComponentInChildren<EnemyFireAttack>();
    ASSERT_TRUE(spit);
    ASSERT_GT(spit->Damage, 0);
    float start = health->health;
    bool hit = false;
    for (int i = 0; i < 750 && !hit; ++i) {   // 15 s
        Steps(1);
        hit = health->health < start;
    }
    ASSERT_TRUE(hit) << "a spit landed";
    EXPECT_TRUE(flash->isPlaying()) << "and flashed the screen";
    Steps(250);
    float taken = start - health->health;
    EXPECT_GE(taken, 2.0f * static_cast<float>(spit->Damage)) << "it keeps spitting";
    EXPECT_FLOAT_EQ(std::fmod(taken, static_cast<float>(spit->Damage)), 0) << "whole spits only: " << taken;
}

} // namespace
