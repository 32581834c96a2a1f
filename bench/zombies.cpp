// One fixed step of 100 full zombies from the game's own templates (decisions, behaviour and
// animation control, animators, agents, hit zones, sight and attack zones, health bars, effect and
// sound tables) chasing the player round a 100 m × 100 m yard with 40 obstacles. One frame of
// 0.02 s: one fixed step with the frame's updates and animation around it.
//   taskset -c 0,1 build/zombies
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/enemies/EnemyAI.h"
#include "game/levelflow/GameManager.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Time.h"

#include "game/player/Health.h"

namespace {
constexpr int kZombies = 100;
constexpr int kObstacles = 40;
constexpr float kStep = 0.02f;
const char* kKinds[] = {"walker", "walker", "walker", "spider", "brute", "scorpion", "walker", "spider", "walker", "boss"};

class Horde {
public:
    Horde() {
        EngineSettings s;
        s.services = {"physics", "nav", "anim"};
        engine = std::make_unique<Engine>(s);
        Random::InitState(7);
        auto* level = GameObject::Create("Level");
        level->SetActive(false);
        level->AddComponent<NavMeshSurface>()->settings.maxAgents = 256;
        Block(level, {0, -0.5f, 0}, {100, 1, 100}, 0);
        for (int i = 0; i < kObstacles; ++i) {
            Vector3 size(Random::Range(2.0f, 6.0f), 2.5f, Random::Range(2.0f, 6.0f));
            Vector3 at(Random::Range(-42.0f, 42.0f), 1.25f, Random::Range(-42.0f, 42.0f));
            if (glm::length(Vector2(at.x, at.z)) < 6) at.x += 12;   // keep the centre open
            Block(level, at, size, 1);
        }
        level->SetActive(true);
        NavMesh::IsAvailable();   // builds the mesh now

        player = GameObject::Create("Player");
        player->SetActive(false);
        player->tag = "Player";
        player->layer = LayerMask::NameToLayer("Player");
        auto* cap = player->AddComponent<CapsuleCollider>();
        cap->radius = 0.35f;
        cap->height = 1.8f;
        cap->center = {0, 0.9f, 0};
        auto* rb = player->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        player->AddComponent<Health>()->health = 1e9f;
        player->SetActive(true);
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->FPP_Player = player;
        gm->SpawnPointRegister = GameObject::Create("SpawnPoints");

        std::string error;
        for (int i = 0; i < kZombies; ++i) {
            auto prefab = Prefab::LoadAsset(std::string("prefabs/enemies/") + kKinds[i % 10] + ".json", error);
            if (!prefab) {
                Debug::LogError(error);
                continue;
            }
            float a = 6.2831853f * static_cast<float>(i) / kZombies;
            float r = 12.0f + 14.0f * static_cast<float>(i % 3) / 2.0f;
            Vector3 at(r * std::cos(a), 0, r * std::sin(a));
            NavMeshHit hit;
            if (NavMesh::SamplePosition(at, hit, 6)) at = hit.position;
            if (GameObject* z = Instantiate(*prefab, at, Math::Euler(0, 0, 0))) zombies.push_back(z->GetComponent<EnemyAI>());
        }
    }

    void Block(GameObject* level, const Vector3& at, const Vector3& size, int area) {
        auto* go = GameObject::Create("Block", &level->transform());
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        go->AddComponent<NavMeshSource>()->area = area;
    }

    // The player runs round the middle; the horde follows.
    void Frame() {
        float t = static_cast<float>(frame++) * kStep;
        player->transform().SetPosition({18 * std::cos(t * 0.15f), 0, 18 * std::sin(t * 0.15f)});
        engine->Step(kStep);
    }

    int Chasing() const {
        int n = 0;
        for (auto* z : zombies) n += z->playerVisible() ? 1 : 0;
        return n;
    }

    std::unique_ptr<Engine> engine;
    GameObject* player = nullptr;
    std::vector<EnemyAI*> zombies;
    int frame = 0;
};

void BM_HundredZombiesFixedStep(benchmark::State& state) {
    Debug::SetQuiet(true);
    Horde horde;
    for (int i = 0; i < 250; ++i) horde.Frame();   // 5 s in: every zombie has seen the player and chases
    for (auto _ : state) horde.Frame();
    state.counters["zombies"] = static_cast<double>(horde.zombies.size());
    state.counters["chasing"] = horde.Chasing();
    state.counters["per_zombie"] = benchmark::Counter(static_cast<double>(state.iterations()) * kZombies,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HundredZombiesFixedStep)->Unit(benchmark::kMillisecond);

// The same horde before anyone has seen the player: idle decisions, animation and zones only.
void BM_HundredZombiesUnaware(benchmark::State& state) {
    Debug::SetQuiet(true);
    Horde horde;
    horde.player->transform().SetPosition({0, 0, 300});   // far outside every sight zone
    horde.frame = 0;
    for (int i = 0; i < 50; ++i) horde.engine->Step(kStep);
    for (auto _ : state) horde.engine->Step(kStep);
    state.counters["chasing"] = horde.Chasing();
}
BENCHMARK(BM_HundredZombiesUnaware)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
