// The bot plays career chapter 1 level 1 headless, from loading the level scene to its result
// line, with every service the program runs. Reported: game seconds simulated per wall second
// ("speed", the target is 200 or more on 2 cores), the level's game seconds and the outcome.
// The first run of a process also makes the sound clips' timing (silent headless); a cold
// process start is what `graveshift --bot` pays on top.
//   taskset -c 2,3 build/bot
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "app/BotRunner.h"
#include "engine/core/Engine.h"
#include "game/menus/LevelChoice.h"
#include "platform/Time.h"

namespace {

struct Level {
    int mode, chapter, level;
};

// state.range(0): frames per game second (the bot's default is 30, plain headless runs 90).
void PlayLevel(benchmark::State& state, Level which) {
    const float frame = 1.0f / static_cast<float>(state.range(0));
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    int victories = 0, runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        EngineSettings settings;
        settings.headless = true;
        settings.contentDir = GS_CONTENT_DIR;
        settings.seed = 1;
        auto engine = std::make_unique<Engine>(settings);
        BotRunner runner;
        runner.launch = {which.mode, which.chapter, which.level, which.mode == 3 ? 1 : 0};
        runner.bot.enabled = true;
        std::string error;
        if (!runner.LoadLevel(*engine, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::ostringstream out;
        int rc = runner.PlayLevel(*engine, out, frame);
        gameSeconds += Time::time;
        engine.reset();
        LevelChoice::Current().Reset();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        victories += rc == 0;
        ++runs;
    }
    state.counters["speed"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    // On a shared machine the wall clock also counts other programs' turns on the cores.
    state.counters["speed_cpu"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s"] = runs ? gameSeconds / runs : 0;
    state.counters["wall_s"] = runs ? wallSeconds / runs : 0;
    state.counters["victories"] = victories;
}

void BM_BotCareer1Level1(benchmark::State& state) { PlayLevel(state, {1, 1, 1}); }
void BM_BotCareer1Level2(benchmark::State& state) { PlayLevel(state, {1, 1, 2}); }
void BM_BotCareer1Level3(benchmark::State& state) { PlayLevel(state, {1, 1, 3}); }
void BM_BotFlying1(benchmark::State& state) { PlayLevel(state, {2, 0, 1}); }
void BM_BotTransport1(benchmark::State& state) { PlayLevel(state, {4, 0, 1}); }
// The 20-minute free-mode round, to its defeat-panel result.
void BM_BotFreeMode1(benchmark::State& state) { PlayLevel(state, {3, 0, 0}); }

} // namespace

BENCHMARK(BM_BotCareer1Level1)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(BotRunner::kBotFps)->Arg(90);
BENCHMARK(BM_BotCareer1Level2)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(BotRunner::kBotFps);
BENCHMARK(BM_BotCareer1Level3)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(BotRunner::kBotFps);
BENCHMARK(BM_BotFlying1)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(BotRunner::kBotFps);
BENCHMARK(BM_BotTransport1)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(BotRunner::kBotFps);
BENCHMARK(BM_BotFreeMode1)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(BotRunner::kBotFps);

BENCHMARK_MAIN();
