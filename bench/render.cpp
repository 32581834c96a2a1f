// Frame rate and frame-time percentiles of the showcase and of the stress scene at 1280x720,
// and the time from process start to the first presented frame. Meant to run in a real window
// under Xvfb on llvmpipe, app and server on two cores:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/render
// Without a display it falls back to SDL's offscreen driver (no presenting to a server).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "platform/Debug.h"
#include "platform/Render.h"

namespace {

constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 600;

float Percentile(std::vector<float> v, float p) {
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0f * static_cast<float>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

void RunScene(benchmark::State& state, const char* scene) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Debug::SetQuiet(true);
    WindowService::launchSettings.width = 1280;
    WindowService::launchSettings.height = 720;
    WindowService::launchSettings.vsync = false;
    EngineSettings s;
    s.headless = false;
    auto engine = std::make_unique<Engine>(s);
    RenderService* render = engine->GetService<RenderService>();
    if (!render || !render->hasGpu()) {
        state.SkipWithError("no GL window could open");
        return;
    }
    if (!engine->LoadSceneNow(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < kWarmupFrames; ++i) engine->Step(1.0f / 90.0f);
    std::vector<float> ms;
    ms.reserve(kMeasuredFrames);
    GlRenderer::Stats stats;
    for (auto _ : state) {
        // Each frame is a whole engine frame: input, hooks, culling, drawing and the present.
        auto t0 = Clock::now();
        engine->Step(1.0f / 90.0f);
        auto t1 = Clock::now();
        ms.push_back(std::chrono::duration<float, std::milli>(t1 - t0).count());
        stats = *render->stats();
    }
    float sum = 0;
    for (float m : ms) sum += m;
    state.counters["fps"] = 1000.0 * static_cast<double>(ms.size()) / sum;
    state.counters["p50_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["triangles"] = stats.triangles;
    state.counters["draws"] = stats.drawCalls;
    state.counters["particles"] = stats.particles;
    state.counters["lights"] = stats.pointLights;
    engine.reset();
}

void BM_Showcase(benchmark::State& state) { RunScene(state, "showcase"); }
void BM_Stress(benchmark::State& state) { RunScene(state, "render_stress"); }

// The real program, started fresh each time: from exec to the first frame on screen, as the
// renderer measures it against the process's start time.
void BM_StartToFirstFrame(benchmark::State& state) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program's folder");
        return;
    }
    self[n] = 0;
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    std::string exe = dir + "/graveshift";
    std::string log = "/tmp/gs-bench-first-frame.log";
    std::vector<double> seconds;
    for (auto _ : state) {
        std::remove(log.c_str());
        pid_t pid = fork();
        if (pid == 0) {
            if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            execl(exe.c_str(), exe.c_str(), "--scene", "showcase", "--frames", "2", "--log", log.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream f(log);
        std::string line;
        double found = -1;
        while (std::getline(f, line)) {
            auto at = line.find("render: first frame shown ");
            if (at != std::string::npos) found = std::stod(line.substr(at + 26)) / 1000.0;
        }
        if (found < 0) {
            state.SkipWithError(("graveshift did not report a first frame (see " + log + ")").c_str());
            return;
        }
        seconds.push_back(found);
    }
    double sum = 0;
    for (double s : seconds) sum += s;
    state.counters["first_frame_ms"] = 1000.0 * sum / static_cast<double>(seconds.size());
    state.counters["worst_ms"] = 1000.0 * *std::max_element(seconds.begin(), seconds.end());
}

} // namespace

BENCHMARK(BM_Showcase)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
