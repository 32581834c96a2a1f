// One fixed step of a level under siege: 100 m × 100 m of ground with 40 box obstacles, 100
// agent-driven kinematic capsules chasing a moving target (each re-aiming every step, as enemy
// decisions do), plus 100 sight rays and 100 ground sphere casts. Also the navigation mesh
// build, cold and from the caches.
//   taskset -c 0,1 build/physics_nav
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationService.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace {
// Shared by the ring spacing and the per-agent counters, so both follow a change here.
constexpr int kAgents = 100;
constexpr int kObstacles = 40;
constexpr float kStep = 0.02f;

// Owns a headless engine with a walled-in level, and optionally the crowd. The constructor ends
// with the mesh built and no agents, which is all the mesh benchmarks need; the chase benchmarks
// call AddChasers once and then Frame. The engine comes first because every object is created
// inside it.
class Siege {
public:
    // With dataDir left empty no cache folder is named; the disk benchmark passes one.
    explicit Siege(const std::string& dataDir = {}) {
        EngineSettings s;
        s.services = {"physics", "nav"};
        s.dataDir = dataDir;
        engine = std::make_unique<Engine>(s);
        // A fixed seed repeats the same layout for each Siege, so timings compare and a cached
        // mesh fits the next instance's geometry.
        Random::InitState(7);
        auto* level = GameObject::Create("Level");
        // Inactive until all blocks are attached, so the level comes alive once, complete, before
        // the mesh is asked for.
        level->SetActive(false);
        surface = level->AddComponent<NavMeshSurface>();
        // One metre thick and centred at y = -0.5, which puts the walking surface at y = 0.
        Block(level, {0, -0.5f, 0}, {100, 1, 100});
        for (int i = 0; i < kObstacles; ++i) {
            Vector3 size(Random::Range(2.0f, 6.0f), 2.5f, Random::Range(2.0f, 6.0f));
            Vector3 at(Random::Range(-42.0f, 42.0f), 1.25f, Random::Range(-42.0f, 42.0f));
            // Only the block's centre is tested: (-5, 2) lies 5.4 m out and moves to (7, 2).
            if (glm::length(Vector2(at.x, at.z)) < 6) at.x += 12;   // keep the centre open
            Block(level, at, size);
        }
        level->SetActive(true);
        NavMesh::IsAvailable();   // builds the mesh now
    }

    // Gives one box to both services: the collider for physics queries, the source for the mesh
    // build. The position is the box's centre, so an obstacle 2.5 m high sits at y = 1.25 to rest
    // on the ground.
    void Block(GameObject* level, const Vector3& at, const Vector3& size) {
        auto* go = GameObject::Create("Block", &level->transform());
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        go->AddComponent<NavMeshSource>();
    }

    void AddChasers() {
        for (int i = 0; i < kAgents; ++i) {
            auto* go = GameObject::Create("Zombie");
            go->SetActive(false);
            float a = 6.2831853f * static_cast<float>(i) / kAgents;
            // Three rings of 20, 30 and 40 m, taken in turn; agent 25 stands a quarter turn round
            // at 30 m, at about (0, 0, 30).
            float r = 20.0f + 20.0f * static_cast<float>(i % 3) / 2.0f;
            go->transform().SetPosition({r * std::cos(a), 0, r * std::sin(a)});
            auto* rb = go->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = 0.4f;
            cap->height = 1.8f;
            // Half the height, so the capsule's foot is at the object's origin, on the ground.
            cap->center = {0, 0.9f, 0};
            auto* agent = go->AddComponent<NavMeshAgent>();
            // Speeds run from 3.0 to 3.48 m/s, so the crowd does not move in lockstep.
            agent->speed = 3.0f + 0.02f * static_cast<float>(i % 25);
            agent->radius = 0.4f;
            agent->stoppingDistance = 1.0f;
            go->SetActive(true);
            agents.push_back(agent);
        }
    }

    // One frame of one fixed step, with the game's per-step work around it.
    void Frame() {
        float t = static_cast<float>(frame++) * kStep;
        // A 25 m circle at 0.2 rad/s is 5 m/s, faster than any agent, so the crowd keeps chasing.
        Vector3 target(25 * std::cos(t * 0.2f), 0, 25 * std::sin(t * 0.2f));   // the player, running round
        // Destinations go in before the step so that it steers by them; the queries below then
        // start from the moved positions.
        for (auto* a : agents) a->SetDestination(target);
        engine->Step(kStep);
        RaycastHit hit;
        for (auto* a : agents) {
            Vector3 eye = a->transform().position() + Vector3(0, 1.6f, 0);
            benchmark::DoNotOptimize(Physics::Raycast(eye, target + Vector3(0, 1, 0) - eye, hit, 40));
            // The sphere's lowest point travels from 0.55 m above the feet to 0.05 m below them,
            // just enough to meet the ground.
            benchmark::DoNotOptimize(Physics::SphereCast(a->transform().position() + Vector3(0, 0.9f, 0), 0.35f,
                                                         {0, -1, 0}, hit, 0.6f, Physics::AllLayers,
                                                         QueryTriggerInteraction::Ignore));
        }
    }

    std::unique_ptr<Engine> engine;
    NavMeshSurface* surface = nullptr;
    // Borrowed pointers; the objects live in the engine and must not be used after it goes.
    std::vector<NavMeshAgent*> agents;
    // Also the clock: time is frame × kStep. The crowd benchmark advances it itself so the target
    // carries on from where the warm-up left it.
    int frame = 0;
};

void BM_SiegeFixedStep(benchmark::State& state) {
    Debug::SetQuiet(true);
    Siege siege;
    siege.AddChasers();
    for (int i = 0; i < 250; ++i) siege.Frame();   // 5 s in: the crowd is on the move and bunching
    for (auto _ : state) siege.Frame();
    state.counters["agents"] = kAgents;
    // An inverted rate gives seconds per agent: a 2 ms frame shows as 20 µs, queries included.
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * kAgents,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SiegeFixedStep)->Unit(benchmark::kMillisecond);

// The crowd alone (nav service's step), for the breakdown.
void BM_SiegeCrowdOnly(benchmark::State& state) {
    Debug::SetQuiet(true);
    Siege siege;
    siege.AddChasers();
    for (int i = 0; i < 250; ++i) siege.Frame();
    // Fetched after Siege, whose engine runs the service.
    auto& nav = *NavigationService::Instance();
    for (auto _ : state) {
        float t = static_cast<float>(siege.frame++) * kStep;
        Vector3 target(25 * std::cos(t * 0.2f), 0, 25 * std::sin(t * 0.2f));
        for (auto* a : siege.agents) a->SetDestination(target);
        // Bypasses Engine::Step, so the timing holds only the re-aiming and the navigation step.
        nav.FixedStep(kStep);
    }
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * kAgents,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SiegeCrowdOnly)->Unit(benchmark::kMillisecond);

// The queries alone, against the world as the chase left it.
void BM_SiegeRays(benchmark::State& state) {
    Debug::SetQuiet(true);
    Siege siege;
    siege.AddChasers();
    for (int i = 0; i < 250; ++i) siege.Frame();
    // Frozen after 250 frames at 1 rad, about (13.5, 0, 21); with nothing stepping, every
    // iteration casts the same 100 rays.
    Vector3 target(25 * std::cos(siege.frame * kStep * 0.2f), 0, 25 * std::sin(siege.frame * kStep * 0.2f));
    RaycastHit hit;
    for (auto _ : state)
        for (auto* a : siege.agents) {
            Vector3 eye = a->transform().position() + Vector3(0, 1.6f, 0);
            benchmark::DoNotOptimize(Physics::Raycast(eye, target + Vector3(0, 1, 0) - eye, hit, 40));
        }
}
BENCHMARK(BM_SiegeRays)->Unit(benchmark::kMillisecond);

void BM_SiegeSphereCasts(benchmark::State& state) {
    Debug::SetQuiet(true);
    Siege siege;
    siege.AddChasers();
    for (int i = 0; i < 250; ++i) siege.Frame();
    RaycastHit hit;
    for (auto _ : state)
        for (auto* a : siege.agents)
            benchmark::DoNotOptimize(Physics::SphereCast(a->transform().position() + Vector3(0, 0.9f, 0), 0.35f,
                                                         {0, -1, 0}, hit, 0.6f, Physics::AllLayers,
                                                         QueryTriggerInteraction::Ignore));
}
BENCHMARK(BM_SiegeSphereCasts)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuildCold(benchmark::State& state) {
    Debug::SetQuiet(true);
    Siege siege;
    auto& nav = *NavigationService::Instance();
    for (auto _ : state) {
        // The constructor's build, like each one here, would otherwise be found in memory. The
        // clearing is timed too.
        NavMeshCache::ClearMemory();
        nav.BuildNow();
    }
    state.counters["polygons"] = nav.lastBuild().polygons;
    state.counters["triangles_in"] = nav.lastBuild().inputTriangles;
}
BENCHMARK(BM_NavMeshBuildCold)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuildFromMemory(benchmark::State& state) {
    Debug::SetQuiet(true);
    Siege siege;
    auto& nav = *NavigationService::Instance();
    // Relies on the constructor having built this same geometry already; the check afterwards sees
    // the last build only.
    for (auto _ : state) nav.BuildNow();
    if (!nav.lastBuild().fromMemory) state.SkipWithError("not taken from the memory cache");
}
BENCHMARK(BM_NavMeshBuildFromMemory)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuildFromDisk(benchmark::State& state) {
    Debug::SetQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / "gs_bench_navcache";
    std::filesystem::remove_all(dir);
    // The memory cache outlives a Siege, and earlier benchmarks built this same level; a hit there
    // would spare the constructor the cold build that writes the file.
    NavMeshCache::ClearMemory();
    Siege siege(dir.string());   // the cold build writes the file
    auto& nav = *NavigationService::Instance();
    for (auto _ : state) {
        // Forgets the mesh just loaded, so each iteration has to go back to the file.
        NavMeshCache::ClearMemory();
        nav.BuildNow();
    }
    if (!nav.lastBuild().fromDisk) state.SkipWithError("not taken from the disk cache");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshBuildFromDisk)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
