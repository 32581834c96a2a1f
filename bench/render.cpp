// Frame rate and frame-time percentiles of the showcase (also under a dialogue's dimmed screen,
// and with the blood of a hurt player at the screen's edges)
// and of the stress scene at 1280x720, and of a real level in a full wave (GS_BENCH_LEVEL=mode,chapter,level,
// default 1,1,1: the dialogue closed as a player does, every zombie of the first wave out and
// coming, the player kept alive),
// and the time from process start to the first presented frame. Meant to run in a real window
// under Xvfb on llvmpipe, app and server on two cores:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/render
// Without a display it falls back to SDL's offscreen driver (no presenting to a server).
// GS_SLICE=N sets the triangles of a slice handed to a software rasteriser (0: one a frame, the
// default once its threads are pinned);
// GS_RENDER_TRACE=FILE keeps every frame's time.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/BotRunner.h"
#include "engine/core/Engine.h"
#include "engine/render/RasterThreads.h"
#include "engine/render/RenderService.h"
#include "engine/render/WindowService.h"
#include "game/level/EnemyInstiate.h"
#include "game/level/LvLManager.h"
#include "game/levelflow/GameManager.h"
#include "game/levelflow/UIManager.h"
#include "game/menus/LevelChoice.h"
#include "game/menus/TypeWriterEffect1.h"
#include "game/player/Health.h"
#include "platform/Debug.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace {

constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 600;

float Percentile(std::vector<float> v, float p) {
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0f * static_cast<float>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// A window of 1280x720 with the scene loaded and warmed up; null (the state told why) if not.
std::unique_ptr<Engine> OpenScene(benchmark::State& state, const char* scene) {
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
        return nullptr;
    }
    // The level scene is loaded with its level chosen (StartLevelWave), as the command line does.
    if (std::string(scene) == "level") return engine;
    if (!engine->LoadSceneNow(scene)) {
        state.SkipWithError("the scene did not load");
        return nullptr;
    }
    if (const char* slice = std::getenv("GS_SLICE")) render->renderer()->SetSliceTriangles(std::atoi(slice));
    for (int i = 0; i < kWarmupFrames; ++i) engine->Step(1.0f / 90.0f);
    return engine;
}

// A dialogue over the level as the game opens one: the screen dimmed by a fade, a rounded panel
// and its text.
const char* kDialogue = R"({
  "name": "BenchDialogue", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
  "children": [
    { "name": "Fade", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": "#000000a0" } ] },
    { "name": "Box", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -210], "sizeDelta": [866, 240] },
        { "type": "Image", "sprite": "builtin:rounded", "imageType": "Sliced", "cornerRadius": 24, "color": "#161b26ee" } ] },
    { "name": "Story", "components": [ { "type": "RectTransform", "anchoredPosition": [60, -190], "sizeDelta": [620, 160] },
        { "type": "Text", "text": "The graveyard gates are open. Hold the line until the last wave falls.", "fontSize": 28 } ] }
  ]
})";

// The blood at the screen's edges while the player is hurt.
const char* kHurt = R"({
  "name": "BenchHurt", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
  "children": [
    { "name": "Blood", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "RawImage", "color": [1, 1, 1, 0.6], "texture": "textures/blood_vignette.png" } ] }
  ]
})";

// The level scene with the chosen level in its first wave: the dialogue stepped through as a
// player does, then frames until the wave is all out and the view is back in first person.
bool StartLevelWave(benchmark::State& state, Engine& engine) {
    BotRunner run;
    run.launch = {1, 1, 1, 0};
    if (const char* l = std::getenv("GS_BENCH_LEVEL"))
        std::sscanf(l, "%d,%d,%d", &run.launch.mode, &run.launch.chapter, &run.launch.level);
    std::string error;
    if (!run.LoadLevel(engine, error)) {
        state.SkipWithError(("the level did not load: " + error).c_str());
        return false;
    }
    for (int i = 0; i < 90 * 120; ++i) {
        if (TypeWriterEffect1* t = TypeWriterEffect1::Instance.Get(); t && t->gameObject().activeInHierarchy()) {
            t->SkipBtn();
            t->Next();
        }
        engine.Step(1.0f / 90.0f);
        GameManager* gm = GameManager::Instance.Get();
        if (Health* h = gm && gm->FPP_Player ? gm->FPP_Player->GetComponent<Health>() : nullptr) h->health = 100000;
        EnemyInstiate* sp = EnemyInstiate::Instance.Get();
        UIManager* ui = UIManager::Instance.Get();
        if (sp && ui && ui->GameControllPanel && ui->GameControllPanel->activeInHierarchy() && sp->SpawnData.SpawnAmount > 0 &&
            static_cast<int>(sp->ActiveEnemies.size()) >= sp->SpawnData.SpawnAmount) {
            for (int w = 0; w < kWarmupFrames; ++w) engine.Step(1.0f / 90.0f);
            return true;
        }
    }
    state.SkipWithError("the level's first wave never came out");
    return false;
}

void RunScene(benchmark::State& state, const char* scene, const char* overlay = nullptr) {
    auto engine = OpenScene(state, scene);
    if (!engine) return;
    if (std::string(scene) == "level" && !StartLevelWave(state, *engine)) return;
    if (overlay) {
        Prefab p{"bench/overlay.json", Json::parse(overlay, nullptr, true, true)};
        if (!Instantiate(p)) {
            state.SkipWithError("the overlay did not build");
            return;
        }
        for (int i = 0; i < 10; ++i) engine->Step(1.0f / 90.0f);
    }
    RenderService* render = engine->GetService<RenderService>();
    using Clock = std::chrono::steady_clock;
    std::vector<float> ms;
    ms.reserve(kMeasuredFrames);
    GlRenderer::Stats stats;
    double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        // Each frame is a whole engine frame: input, hooks, culling, drawing and the present.
        auto t0 = Clock::now();
        engine->Step(1.0f / 90.0f);
        auto t1 = Clock::now();
        ms.push_back(std::chrono::duration<float, std::milli>(t1 - t0).count());
        stats = *render->stats();
    }
    // GS_RENDER_TRACE=FILE keeps each frame's time, to find where the slow frames fall.
    if (const char* trace = std::getenv("GS_RENDER_TRACE")) {
        std::ofstream out(std::string(trace) + "." + scene + ".txt");
        for (float m : ms) out << m << "\n";
    }
    // The work of all threads, the rasteriser's too: what a frame costs the machine, however
    // well the threads overlap.
    double cpuPerFrame = (ProcessCpuMs() - cpu0) / static_cast<double>(ms.size());
    float sum = 0;
    for (float m : ms) sum += m;
    state.counters["fps"] = 1000.0 * static_cast<double>(ms.size()) / sum;
    state.counters["cpu_ms"] = cpuPerFrame;
    state.counters["p50_ms"] = Percentile(ms, 50);
    state.counters["p99_ms"] = Percentile(ms, 99);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["triangles"] = stats.triangles;
    state.counters["draws"] = stats.drawCalls;
    state.counters["particles"] = stats.particles;
    state.counters["lights"] = stats.pointLights;
    state.counters["slices"] = stats.flushes + 1;
    state.counters["pinned_threads"] = render->renderer()->pinnedRasterThreads();
    state.counters["shader_changes"] = stats.shaderChanges;
    engine.reset();
}

// What pinning the rasteriser's threads one to a core gains over leaving them free with the
// frame in slices (what a rasteriser whose threads cannot be pinned gets), measured in one
// process: blocks of frames alternate between the two, so the machine's slow and fast spells
// fall on both alike.
void PinGain(benchmark::State& state, const char* scene) {
    auto engine = OpenScene(state, scene);
    if (!engine) return;
    GlRenderer* gl = engine->GetService<RenderService>()->renderer();
    std::vector<int> threads = RasterThreads::OfRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::vector<int> cores = RasterThreads::AllowedCores();
    if (gl->pinnedRasterThreads() == 0) {
        state.SkipWithError("the rasteriser's threads were not pinned (not llvmpipe, or a single core)");
        return;
    }
    constexpr int kBlock = 20;
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    using Clock = std::chrono::steady_clock;
    int frame = 0;
    for (auto _ : state) {
        int pinned = (frame / kBlock) & 1;
        if (frame % kBlock == 0) {
            if (pinned) RasterThreads::Spread(threads, cores);
            else RasterThreads::Free(threads, cores);
            gl->SetSliceTriangles(pinned ? 0 : GlRenderer::kSoftwareSliceTriangles);
        }
        auto t0 = Clock::now();
        engine->Step(1.0f / 90.0f);
        double m = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (frame % kBlock >= 2) {   // the first frames of a block still overlap the last block's
            sum[pinned] += m;
            ++count[pinned];
        }
        ++frame;
    }
    state.counters["fps_free_sliced"] = 1000.0 * count[0] / sum[0];
    state.counters["fps_pinned"] = 1000.0 * count[1] / sum[1];
    state.counters["gain_pct"] = 100.0 * (sum[0] / count[0] / (sum[1] / count[1]) - 1.0);
}

void BM_ShowcasePinGain(benchmark::State& state) { PinGain(state, "showcase"); }
void BM_StressPinGain(benchmark::State& state) { PinGain(state, "render_stress"); }
void BM_Showcase(benchmark::State& state) { RunScene(state, "showcase"); }
void BM_ShowcaseUnderDialogue(benchmark::State& state) { RunScene(state, "showcase", kDialogue); }
void BM_ShowcaseHurt(benchmark::State& state) { RunScene(state, "showcase", kHurt); }
void BM_Stress(benchmark::State& state) { RunScene(state, "render_stress"); }
void BM_LevelWave(benchmark::State& state) {
    RunScene(state, "level");
    LevelChoice::Current().Reset();
}

// The real program, started fresh each time on `scene`: from exec to the first frame on screen,
// as the renderer measures it against the process's start time.
void StartToFirstFrame(benchmark::State& state, const char* scene) {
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
            std::string data = "/tmp/gs-bench-first-frame-data";   // a fresh install's save folder
            execl(exe.c_str(), exe.c_str(), "--scene", scene, "--frames", "2", "--log", log.c_str(), "--data-dir",
                  data.c_str(), nullptr);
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

void BM_StartToFirstFrame(benchmark::State& state) { StartToFirstFrame(state, "showcase"); }
// The menu, where every game starts: its first frame is due within 400 ms of the start.
void BM_StartToMenuFirstFrame(benchmark::State& state) { StartToFirstFrame(state, "menu"); }

} // namespace

BENCHMARK(BM_Showcase)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseUnderDialogue)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcaseHurt)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelWave)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowcasePinGain)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressPinGain)->Iterations(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToMenuFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
