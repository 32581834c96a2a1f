// One headless frame of the engine loop: components with FixedUpdate and Update, and live
// routines waiting on NextFrame or a scaled Wait. Reports the frame's cost per component.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Routine.h"

namespace {
class BenchMover : public Behaviour {
public:
    float x = 0;
    float v = 1;
    void FixedUpdate() override { v += 0.01f * Time::deltaTime; }
    void Update() override { x += v * Time::deltaTime; }
    Routine EveryFrame() {
        for (;;) {
            x += 1;
            co_await NextFrame();
        }
    }
    Routine Pulse() {
        for (;;) {
            v = -v;
            co_await Wait(0.1f);
        }
    }
    GS_FIELDS(BenchMover, x, v)
};

constexpr int kComponentsPerObject = 5;

// range(0): components with hooks; range(1): live routines.
void BM_EngineFrame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    EngineSettings settings;
    settings.services = {"none"};
    Engine engine(settings);
    std::vector<BenchMover*> movers;
    GameObject* go = nullptr;
    for (int i = 0; i < components; ++i) {
        if (i % kComponentsPerObject == 0) go = GameObject::Create("Mover");
        movers.push_back(go->AddComponent<BenchMover>());
    }
    // Routines need an owner; with no hook components they hang off quiet plain objects.
    GameObject* quiet = GameObject::Create("Routines");
    auto* host = quiet->AddComponent<BenchMover>();
    for (int i = 0; i < routines; ++i) {
        BenchMover* owner = movers.empty() ? host : movers[static_cast<size_t>(i) % movers.size()];
        if (i % 2 == 0) owner->StartRoutine(owner->EveryFrame());
        else owner->StartRoutine(owner->Pulse());
    }
    engine.Step(0.02f);   // Start hooks out of the way
    if (engine.routines().liveCount() != routines) state.SkipWithError("routines did not all start");

    for (auto _ : state) engine.Step(1.0f / 50);

    benchmark::DoNotOptimize(movers.empty() ? host->x : movers.front()->x);
    const double units = components > 0 ? components : routines;
    // Seconds per component (or per routine when there are no components); shown with its SI prefix.
    state.counters["per_component"] =
        benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["routines"] = routines;
}

BENCHMARK(BM_EngineFrame)
    ->ArgNames({"components", "routines"})
    ->Args({10000, 1000})
    ->Args({10000, 0})
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
