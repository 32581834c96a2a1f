// The bot plays career chapter 1 level 1 headless, from loading the level scene to its result
// line, with every service the program runs. Reported: game seconds simulated per wall second
// ("speed", the target is 200 or more on 2 cores), the level's game seconds and the outcome.
//   taskset -c 0,1 build/bot
#include <benchmark/benchmark.h>

#include <chrono>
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

void PlayLevel(benchmark::State& state, Level which) {
    double gameSeconds = 0, wallSeconds = 0;
    int victories = 0, runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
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
        int rc = runner.PlayLevel(*engine, out);
        gameSeconds += Time::time;
        engine.reset();
        LevelChoice::Current().Reset();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        victories += rc == 0;
        ++runs;
    }
    state.counters["speed"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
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

BENCHMARK(BM_BotCareer1Level1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BotCareer1Level2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BotCareer1Level3)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BotFlying1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BotTransport1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BotFreeMode1)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
