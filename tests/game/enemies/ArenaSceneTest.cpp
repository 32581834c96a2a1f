// The zombie arena as authored: number keys release waves of each kind, the spike trap releases
// its parasite, the shed door opens for the player, bushes wither, day turns to night, and a
// zombie's hit restarts the screen's hit flash.
#include "game/enemies/ArenaWaves.h"
#include "game/enemies/EnemyLevel.h"
#include "game/enemies/Enemy.h"
#include "game/levelflow/ChangeOfDayAndNight.h"
#include "game/levelflow/UIManager.h"
#include "game/levelflow/RaiseSpears.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace {

class ArenaSceneTest : public EnemyLevel {
protected:
    std::set<std::string> Services() const override { return {"physics", "nav", "anim", "audio", "prefs"}; }
    void SetUp() override {
        EnemyLevel::SetUp();
        ASSERT_TRUE(engine->LoadSceneNow("arena"));
        player = GameObject::Find("Player");
        ASSERT_TRUE(player);
        health = player->GetComponent<Health>();
        ASSERT_TRUE(health) << "the arena's player has its health";
        waves = FindObjectOfType<ArenaWaves>();
        ASSERT_TRUE(waves);
        Steps(1);
    }
    void TearDown() override {
        InputState::Reset();
        EnemyLevel::TearDown();
    }
    void Press(InputState::Source source, const char* key) {
        InputState::SetButton(source, key, true);
        Steps(1);
        InputState::SetButton(source, key, false);
        Steps(1);
    }
    ArenaWaves* waves = nullptr;
};

TEST_F(ArenaSceneTest, EachNumberKeyReleasesAWaveOfItsKindAndZeroAMixedOne) {
    const char* kinds[] = {"Walker", "Brute", "Spider", "Scorpion", "Boss", "Flier"};
    size_t before = 0;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(kinds[k]);
        Press(InputState::Source::Key, std::to_string(k + 1).c_str());
        ASSERT_EQ(waves->activeEnemies().size(), before + static_cast<size_t>(waves->waveSize));
        for (size_t i = before; i < waves->activeEnemies().size(); ++i)
            EXPECT_EQ(waves->activeEnemies()[i]->name, kinds[k]);
        before = waves->activeEnemies().size();
    }
    Press(InputState::Source::Virtual, "WaveAll");
    std::set<std::string> mixed;
    for (size_t i = before; i < waves->activeEnemies().size(); ++i) mixed.insert(waves->activeEnemies()[i]->name);
    EXPECT_EQ(mixed.size(), 6u);
    // They stand on the navigation mesh, apart.
    Run(0.5f);
    for (auto& e : waves->activeEnemies()) EXPECT_TRUE(e->GetComponent<NavMeshAgent>()->isOnNavMesh()) << e->name;
}

TEST_F(ArenaSceneTest, AWaveOfAKindTheCatalogueLacksOrWithoutSpawnPointsIsRefusedByName) {
    LogCapture log;
    waves->Release(6);
    EXPECT_TRUE(log.Contains("ArenaWaves on \"Waves\": the catalogue has no kind 6 (it holds 6)"));
    auto points = waves->spawnPoints;
    waves->spawnPoints.clear();
    waves->Release(0);
    EXPECT_TRUE(log.Contains("spawnPoints is empty; no wave"));
    EXPECT_TRUE(waves->activeEnemies().empty());
    waves->spawnPoints = points;
    waves->enemyList = nullptr;
    waves->Release(0);
    EXPECT_TRUE(log.Contains("enemyList is not set; no wave"));
}

TEST_F(ArenaSceneTest, TheTrapReleasesItsParasiteAndTheShedDoorOpensForThePlayer) {
    auto* trap = FindObjectOfType<RaiseSpears>();
    ASSERT_TRUE(trap);
    Transform* worm = trap->transform().Find("Parazite/Worm");
    ASSERT_TRUE(worm);
    float wormStart = worm->position().y;
    player->transform().SetPosition(trap->transform().position());
    Run(3);
    EXPECT_TRUE(trap->raiseSpears);
    EXPECT_TRUE(worm->gameObject().activeInHierarchy());
    EXPECT_GT(worm->position().y, wormStart + 1);
    EXPECT_GE(trap->objSpears->position().y, trap->positionY);

    GameObject* door = GameObject::Find("ShedDoor");
    ASSERT_TRUE(door);
    Transform* panel = door->transform().Find("Panel");
    player->transform().SetPosition(door->transform().position() + Vector3(1, 0, 0));
    Run(1.2f);
    EXPECT_GT(std::abs(Math::DeltaAngle(0, panel->localEulerAngles().y)), 60) << "the door swung open";
    player->transform().SetPosition({0, 0, 0});
    Run(1.2f);
    EXPECT_LT(std::abs(Math::DeltaAngle(0, panel->localEulerAngles().y)), 5) << "and shut again";
}

TEST_F(ArenaSceneTest, BushesWitherAndDayTurnsToNight) {
    Ref<GameObject> bush = GameObject::Find("Bush1");
    ASSERT_TRUE(bush);
    auto* sun = FindObjectOfType<ChangeOfDayAndNight>();
    ASSERT_TRUE(sun);
    InputState::SetButton(InputState::Source::Virtual, "Night", true);
    Steps(2);
    EXPECT_FALSE(sun->dirLight->enabled());
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0);
    InputState::SetButton(InputState::Source::Virtual, "Night", false);
    InputState::SetButton(InputState::Source::Virtual, "Day", true);
    Steps(2);
    EXPECT_TRUE(sun->dirLight->enabled());
    // 120 s of lifetime at one fixed-step length per frame.
    Steps(6000);
    EXPECT_FALSE(bush);
}

TEST_F(ArenaSceneTest, ThePlayersPistolHitsZonesWithTheirExtraDamageAndKillsOnceThenTheBodyGoes) {
    std::vector<GameObject*> kills;
    int token = Enemy::OnKillEnemy.AddListener([&](GameObject* go) { kills.push_back(go); });
    Run(0.8f);   // the pistol's take-out
    // A walker straight ahead of the player's eyes.
    GameObject* walker = waves->SpawnOne(0, {0, 0, 7}, Math::Euler(0, 180, 0));
    ASSERT_TRUE(walker);
    Ref<GameObject> alive = walker;
    auto* enemyHealth = walker->GetComponent<EnemyHealth>();
    std::set<int> zoneDamage;
    for (auto* z : walker->GetComponentsInChildren<EnemyDamage>()) zoneDamage.insert(z->damage);
    auto* hud = UIManager::Instance.Get();
    ASSERT_TRUE(hud);
    int before = enemyHealth->health;
    hud->Fire(true);
    ASSERT_TRUE(RunUntil(2, [&] { return enemyHealth->health < before; })) << "the first round hit";
    int taken = before - enemyHealth->health;
    EXPECT_EQ(zoneDamage.count(taken - 34), 1u) << "the pistol's 34 and a zone's own, got " << taken;
    EXPECT_TRUE(RunUntil(10, [&] { return !kills.empty(); })) << "shot dead";
    hud->Fire(false);
    Run(1);
    ASSERT_EQ(kills.size(), 1u) << "one kill event, however many rounds";
    EXPECT_EQ(kills[0], walker);
    EXPECT_GT(walker->GetComponent<Enemy>()->meshRenderer->material->GetFloat("_Cutoff"), 0.3f) << "dissolving";
    Run(2.1f);
    EXPECT_FALSE(alive) << "removed three seconds after its kill";
    Enemy::OnKillEnemy.RemoveListener(token);
}

TEST_F(ArenaSceneTest, AZombiesHitHurtsThePlayerAndRestartsTheHitFlash) {
    auto* flash = GameObject::Find("HitEffect")->GetComponent<TweenAnimation>();
    ASSERT_TRUE(flash);
    EXPECT_FALSE(flash->isPlaying());
    GameObject* walker = waves->SpawnOne(0, {0, 0, 3}, Math::Euler(0, 180, 0));
    ASSERT_TRUE(walker);
    float start = health->health;
    ASSERT_TRUE(RunUntil(10, [&] { return health->health < start; })) << "the walker's swing landed";
    EXPECT_TRUE(flash->isPlaying());
}

} // namespace
