// The zombie arena as authored: number keys release waves of each kind, the spike trap releases
// its parasite, the shed door opens for the player, bushes wither, day turns to night, and a
// zombie's hit restarts the screen's hit flash; the HUD's DAY, NIGHT and WAVE buttons do what the
// keys do. Every kind notices the arena's player walking into its sight, chases and hurts it, and
// is shot dead with the player's own pistol, its health bar following.
#include "game/enemies/ArenaWaves.h"
#include "game/enemies/EnemyLevel.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAttack.h"
#include "game/enemies/EnemyFireAttack.h"
#include "game/enemies/EnemyHealthBar.h"
#include "game/levelflow/ChangeOfDayAndNight.h"
#include "game/levelflow/UIManager.h"
#include "game/levelflow/RaiseSpears.h"
#include "engine/ui/UIService.h"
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

// Every kind, shot with the player's pistol through the player's own controls: the look (the
// touch look axes turn the body and tip the head toward the zombie's body) and the HUD's fire
// button. The first round takes the pistol's damage and the zone's own; the kill raises one event
// however many rounds follow; the body dissolves and is removed.
TEST_F(ArenaSceneTest, EveryKindShotWithThePlayersPistolTakesZoneDamageDiesOnceDissolvesAndGoes) {
    health->health = 1e6f;   // the zombies fight back; this test counts their deaths, not ours
    std::vector<GameObject*> kills;
    int token = Enemy::OnKillEnemy.AddListener([&](GameObject* go) { kills.push_back(go); });
    auto* hud = UIManager::Instance.Get();
    ASSERT_TRUE(hud);
    Transform* head = player->transform().Find("Head");
    ASSERT_TRUE(head);
    Run(0.8f);   // the pistol's take-out
    // One frame of look input that turns the view onto `target`.
    auto aimAt = [&](const Vector3& target) {
        Vector3 eye = head->position(), d = target - eye;
        float yaw = glm::degrees(std::atan2(d.x, d.z));
        float pitch = glm::degrees(std::atan2(-d.y, glm::length(Vector2(d.x, d.z))));   // down is positive
        float turn = Math::DeltaAngle(player->transform().eulerAngles().y, yaw);
        float tip = pitch - Math::DeltaAngle(0, head->localEulerAngles().x);
        // The look sensitivity is 2 degrees per unit while not aiming.
        InputState::SetAxis(InputState::Source::Touch, "Mouse X", turn / 2);
        InputState::SetAxis(InputState::Source::Touch, "Mouse Y", -tip / 2);
        engine->Step(0.02f);
        InputState::SetAxis(InputState::Source::Touch, "Mouse X", 0);
        InputState::SetAxis(InputState::Source::Touch, "Mouse Y", 0);
    };
    const char* kinds[] = {"Walker", "Brute", "Spider", "Scorpion", "Boss", "Flier"};
    std::vector<Ref<GameObject>> bodies;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(kinds[k]);
        // Each kind at its own place, so the last one's dissolving body is out of the way.
        GameObject* zombie = waves->SpawnOne(k, {-6.0f + 2.4f * static_cast<float>(k), 0, 8}, Math::Euler(0, 180, 0));
        ASSERT_TRUE(zombie);
        bodies.push_back(zombie);
        EXPECT_EQ(zombie->name, kinds[k]);
        auto* enemyHealth = zombie->GetComponent<EnemyHealth>();
        Transform& body = zombie->GetComponent<Enemy>()->meshRenderer->transform();
        std::set<int> zoneDamage;
        for (auto* z : zombie->GetComponentsInChildren<EnemyDamage>()) zoneDamage.insert(z->damage);
        Steps(1);
        auto* bar = zombie->GetComponentInChildren<EnemyHealthBar>();
        ASSERT_TRUE(bar) << "every kind carries its health bar";
        Ref<GameObject> barObject = &bar->gameObject();
        EXPECT_FLOAT_EQ(bar->healthSlider->value, static_cast<float>(enemyHealth->health)) << "full at its first frame";
        const int before = enemyHealth->health;
        hud->Fire(true);
        bool hit = false;
        for (int i = 0; i < 150 && !hit; ++i) {
            aimAt(body.position());
            hit = enemyHealth->health < before;
        }
        ASSERT_TRUE(hit) << "a round hit within three seconds";
        EXPECT_EQ(zoneDamage.count(before - enemyHealth->health - 34), 1u)
            << "the pistol's 34 and a zone's own, got " << before - enemyHealth->health;
        // The bar floating over it shows the loss from the next frame on (a frail kind may die
        // of the first round, and its bar with it).
        Steps(1);
        if (enemyHealth->health > 0) {
            EXPECT_FLOAT_EQ(bar->healthSlider->maxValue, static_cast<float>(before)) << "full at its first frame";
            EXPECT_FLOAT_EQ(bar->healthSlider->value, static_cast<float>(enemyHealth->health));
        } else {
            EXPECT_FALSE(barObject) << "the bar goes with the death";
        }
        // The tough kinds would take a magazine or more; a few rounds show the same road.
        enemyHealth->health = std::min(enemyHealth->health, 50);
        const size_t killsBefore = kills.size();
        for (int i = 0; i < 250 && kills.size() == killsBefore; ++i)
            if (enemyHealth->health > 0) aimAt(body.position());
            else Steps(1);
        ASSERT_EQ(kills.size(), killsBefore + 1) << "shot dead";
        EXPECT_EQ(kills.back(), zombie);
        Steps(1);
        EXPECT_FALSE(barObject) << "the bar goes with the death";
        Run(0.6f);   // rounds still fired at the falling body
        hud->Fire(false);
        EXPECT_EQ(kills.size(), killsBefore + 1) << "one kill event, however many rounds";
        EXPECT_GT(zombie->GetComponent<Enemy>()->meshRenderer->material->GetFloat("_Cutoff"), 0.2f) << "dissolving";
    }
    Run(3.1f);
    for (auto& b : bodies) EXPECT_FALSE(b) << "every body is removed three seconds after its kill";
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

// The arena with its HUD live: the round buttons are pressed as the mouse or a finger presses them.
class ArenaHudTest : public ArenaSceneTest {
protected:
    std::set<std::string> Services() const override { return {"physics", "nav", "anim", "audio", "prefs", "ui"}; }
    Vector2 Centre(const char* button) {
        Transform* t = GameObject::Find("Canvas")->transform().Find(button);
        EXPECT_TRUE(t) << button;
        return t ? t->gameObject().GetComponent<RectTransform>()->screenRect().center() : Vector2(-1, -1);
    }
};

TEST_F(ArenaHudTest, TheDayAndNightButtonsSwitchTheLightingAndTheWaveButtonReleasesAMixedWave) {
    UIService* ui = UIService::Current();
    ASSERT_TRUE(ui);
    auto* sun = FindObjectOfType<ChangeOfDayAndNight>();
    ASSERT_TRUE(sun);
    ASSERT_TRUE(sun->dirLight->enabled());

    // A click quicker than a fixed step: press and release reach the HUD in one short frame.
    ui->PointerDown(-1, Centre("Night"));
    ui->PointerUp(-1, Centre("Night"));
    engine->Step(0.004f);
    Steps(1);
    EXPECT_FALSE(sun->dirLight->enabled()) << "night, though the click was shorter than a fixed step";
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0);
    EXPECT_FALSE(VirtualInput::GetButton("Night")) << "let go once a fixed step has seen it";

    ui->PointerDown(-1, Centre("Day"));
    Steps(3);
    EXPECT_TRUE(sun->dirLight->enabled());
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1);
    EXPECT_TRUE(VirtualInput::GetButton("Day")) << "held while the button is";
    ui->PointerUp(-1, Centre("Day"));
    Steps(1);
    EXPECT_FALSE(VirtualInput::GetButton("Day"));

    size_t before = waves->activeEnemies().size();
    ui->PointerDown(-1, Centre("Wave"));
    Steps(1);
    ui->PointerUp(-1, Centre("Wave"));
    Steps(1);
    ASSERT_EQ(waves->activeEnemies().size(), before + static_cast<size_t>(waves->waveSize));
    std::set<std::string> kinds;
    for (size_t i = before; i < waves->activeEnemies().size(); ++i) kinds.insert(waves->activeEnemies()[i]->name);
    EXPECT_GT(kinds.size(), 1u) << "every kind, not one";
}

// Every kind in the arena against the arena's own player, who walks into its sight with the
// move stick: unaware before, it notices the player only inside its sight zone, chases on the
// navigation mesh and hurts the player's health by touch, by spit, or both, as its kind does.
struct ArenaKind {
    int index;   // in the catalogue
    const char* name;
    bool melee;    // hurts by touch
    bool ranged;   // hurts by spit
};

class ArenaKindTest : public ArenaSceneTest, public testing::WithParamInterface<ArenaKind> {};

TEST_P(ArenaKindTest, NoticesThePlayerWalkingIntoItsSightChasesAndHurtsItByItsOwnAttack) {
    using B = EnemyBehaviorList;
    const ArenaKind& kind = GetParam();
    health->health = 1e7f;   // this test counts what the attacks take, not the player's death
    // The east lane runs clear from wall to wall: the player at its south end, the zombie at its
    // north end, 43 m away: farther than any kind sees.
    player->transform().SetPosition({20, 0, -21});
    Steps(2);
    GameObject* zombie = waves->SpawnOne(kind.index, {20, 0, 22}, Math::Euler(0, 180, 0));
    ASSERT_TRUE(zombie);
    EXPECT_EQ(zombie->name, kind.name);
    auto* ai = zombie->GetComponent<EnemyAI>();
    const float sight = zombie->GetComponent<SphereCollider>()->radius;   // the sight zone, on the root
    ASSERT_LT(sight, 40);
    // Touches take 1000 and each spit drop 1 here, so the player's loss tells them apart.
    for (auto* t : zombie->GetComponentsInChildren<EnemyAttack>()) t->Damage = 1000;
    for (auto* f : zombie->GetComponentsInChildren<EnemyFireAttack>()) f->Damage = 1;
    const Vector3 home = zombie->transform().position();
    Run(1.5f);
    EXPECT_FALSE(ai->playerVisible());
    EXPECT_LT(Flat(zombie->transform().position(), home), 0.05f) << "unaware, it stays where it rose";

    // The player walks north until the zombie notices.
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 1);
    const bool noticed = RunUntil(8, [&] { return ai->playerVisible(); });
    InputState::SetAxis(InputState::Source::Touch, "Vertical", 0);
    ASSERT_TRUE(noticed) << "the player walked into its sight";
    const float noticedAt = PlayerDistance(zombie);
    EXPECT_GT(player->transform().position().z, -21 + 3) << "the stick walked the player";
    EXPECT_LE(noticedAt, sight + 1) << "noticed only inside its sight zone";
    EXPECT_GT(noticedAt, sight - 3) << "noticed as soon as the player entered it";

    const float startHealth = health->health;
    float last = startHealth, closest = noticedAt;
    bool chased = false, touched = false, spat = false;
    RunUntil(40, [&] {
        B b = ai->enemyBehContrl->CurrentBehavior;
        chased = chased || b == B::Walk || b == B::Run;
        closest = std::min(closest, PlayerDistance(zombie));
        int taken = static_cast<int>(last - health->health);
        last = health->health;
        touched = touched || taken >= 1000;
        spat = spat || taken % 1000 > 0;
        return touched == kind.melee && spat == kind.ranged;
    });
    EXPECT_TRUE(chased) << "it walked or ran after the player";
    EXPECT_LT(closest, noticedAt - 5) << "it closed in on the player";
    EXPECT_EQ(touched, kind.melee) << "melee touch";
    EXPECT_EQ(spat, kind.ranged) << "spit reaching the player";
    EXPECT_LT(health->health, startHealth);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ArenaKindTest,
                         testing::Values(ArenaKind{0, "Walker", true, false}, ArenaKind{1, "Brute", true, false},
                                         ArenaKind{2, "Spider", true, false}, ArenaKind{3, "Scorpion", false, true},
                                         ArenaKind{4, "Boss", true, true}, ArenaKind{5, "Flier", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
