// Costs of the UI and audio per frame and at load: laying out and meshing the gallery, a HUD
// label rewritten every frame, and synthesising the menu music.
#include <benchmark/benchmark.h>

#include "engine/audio/SoundSynth.h"
#include "engine/content/ContentFiles.h"
#include "engine/core/Engine.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIService.h"

namespace {
std::unique_ptr<Engine> Gallery() {
    EngineSettings s;
    s.services = {"ui"};
    auto e = std::make_unique<Engine>(s);
    UIService::Current()->SetScreenSize(2400, 1080);
    if (!e->LoadSceneNow("ui_gallery")) return nullptr;
    e->Step(1.0f / 60);
    return e;
}
} // namespace

static void BM_GalleryLayout(benchmark::State& state) {
    auto e = Gallery();
    for (auto _ : state) UIService::Current()->Layout();
    state.counters["graphics"] = static_cast<double>(UIService::Current()->drawList().size());
}
BENCHMARK(BM_GalleryLayout);

static void BM_GalleryMesh(benchmark::State& state) {
    auto e = Gallery();
    UIMesh mesh;
    auto* ui = UIService::Current();
    for (auto _ : state) {
        mesh.Build(ui->drawList(), nullptr);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
}
BENCHMARK(BM_GalleryMesh);

// A label set every frame: the same text costs a comparison, a new one a layout.
static void BM_LabelSetEveryFrame(benchmark::State& state) {
    auto e = Gallery();
    Text* label = GameObject::Find("Canvas/Widgets/Coins")->GetComponent<Text>();
    Vector2 size = label->rectTransform()->size();
    int i = 0;
    bool changes = state.range(0) != 0;
    for (auto _ : state) {
        label->text = changes ? std::to_string(1000 + (i++ % 9000)) : std::string("1250");
        benchmark::DoNotOptimize(gs::UpdateTextLayout(*label, size));
    }
}
BENCHMARK(BM_LabelSetEveryFrame)->Arg(0)->Arg(1);

static void BM_SynthesizeMenuMusic(benchmark::State& state) {
    ContentFiles::SetRoot(GS_CONTENT_DIR);
    Json recipe;
    std::string error;
    ContentFiles::ReadJson("sounds/MainMenu.json", recipe, error);
    std::vector<int16_t> out;
    int rate = 1;
    for (auto _ : state) {
        bool seamless = false;
        gs::SynthesizeRecipe(recipe, "sounds/MainMenu.json", out, rate, seamless, error);
    }
    state.counters["seconds_of_music"] = static_cast<double>(out.size()) / rate;
}
BENCHMARK(BM_SynthesizeMenuMusic)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
