// The anim service's frame cost: a wave of zombies, each with the shipped walker controller,
// switching behaviours now and then, through the real engine frame. Also counts heap allocations
// inside the measured frames (the per-frame path must not allocate).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "platform/Animation.h"

namespace {
std::atomic<long> allocations{0};
}

// GCC takes free() in a replaced operator delete for a mismatch with operator new; here both are ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// A zombie rig with the children the walker's clips name.
Animator* MakeZombie(const Asset<AnimatorController>& controller, int index) {
    auto* root = GameObject::Create("Zombie" + std::to_string(index));
    auto* body = GameObject::Create("Body", &root->transform());
    for (const char* part : {"Head", "ArmL", "ArmR"}) GameObject::Create(part, &body->transform());
    for (const char* leg : {"LegL", "LegR"}) GameObject::Create(leg, &root->transform());
    auto* a = root->AddComponent<Animator>();
    a->controller = controller;
    return a;
}

void BM_AnimatorFrame(benchmark::State& state) {
    EngineSettings settings;
    settings.services = {"anim"};
    Engine engine(settings);
    std::string error;
    auto controller = AnimatorController::LoadAsset("anim/zombie_walker.json", error);
    if (!controller) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> zombies;
    for (int i = 0; i < count; ++i) zombies.push_back(MakeZombie(controller, i));
    const char* behaviours[] = {"Walk", "Run", "Attack1", "Idle", "Walk", "GetHit"};
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 90);   // warm up: bound, first fades done

    long frame = 0;
    long allocationsBefore = allocations.load();
    for (auto _ : state) {
        // Every zombie changes behaviour about twice a second, staggered.
        for (int i = 0; i < count; ++i)
            if ((frame + i) % 45 == 0) zombies[static_cast<size_t>(i)]->SetTrigger(behaviours[(frame / 45 + i) % 6]);
        engine.Step(1.0f / 90);
        ++frame;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - allocationsBefore) / static_cast<double>(frame));
    state.counters["animators"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorFrame)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
