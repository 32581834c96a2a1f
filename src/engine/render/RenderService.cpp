/*
 * Ties the renderer to the window: a scene pass and an overlay pass draw, and a frame-end hook
 * times frames and reads pixels back for captures and screenshots. Quality levels are settled
 * before the window is looked up, so they apply to headless runs too. Without a window or a
 * working renderer no pass is registered. ReleaseGpu undoes the set-up, from Shutdown or from the
 * destructor.
 */
#include "engine/render/RenderService.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/content/ContentFiles.h"
#include "engine/core/Engine.h"
#include "engine/render/WindowService.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/Render.h"

namespace {
// The destructor clears this only if it still points to the dying instance, so destroying an older
// service leaves a newer one in place.
RenderService* current = nullptr;

const ServiceRegistrar registrar("render", 50, [](Engine& engine, const EngineSettings&) {
    return std::make_unique<RenderService>(engine);
});

// Quality levels from data/quality.json when the content has one: {"levels": [...], "default": 1}.
void ReadQualityLevels() {
    const char* path = "data/quality.json";
    if (!ContentFiles::Exists(path)) return;
    Json j;
    std::string error;
    if (!ContentFiles::ReadJson(path, j, error)) {
        Debug::LogError(error + " (keeping the built-in quality levels)");
        return;
    }
    LoadContext ctx;
    ctx.file = path;
    std::vector<QualityLevel> levels;
    if (!j.is_object() || !j.contains("levels")) {
        ctx.Error("expected {\"levels\": [...]}");
    } else {
        LoadContext::FieldScope s(ctx, "levels");
        FieldCodec<std::vector<QualityLevel>>::Read(levels, j["levels"], ctx);
    }
    int def = QualitySettings::kDefaultLevel;
    if (j.is_object() && j.contains("default")) {
        LoadContext::FieldScope s(ctx, "default");
        FieldCodec<int>::Read(def, j["default"], ctx);
    }
    // An error in either field keeps both from being applied, and each error gathered in ctx is
    // logged.
    if (!ctx.ok()) {
        for (auto& e : ctx.errors) Debug::LogError(e + " (keeping the built-in quality levels)");
        return;
    }
    // The levels go in first because SetQualityLevel checks the index against the list in place:
    // with two levels, a default of 2 is refused with a warning.
    QualitySettings::SetLevels(std::move(levels));
    QualitySettings::SetQualityLevel(def);
}
} // namespace

RenderService* RenderService::Current() { return current; }

double RenderService::SecondsSinceProcessStart() {
    // /proc/self/stat field 22 is the start time in clock ticks since boot.
    std::ifstream f("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The command name, field 2, is in parentheses and may itself hold spaces or ')', so only the
    // last ')' marks its end. Skipping that and a space leaves field 3 first, where the count
    // below starts.
    auto close = s.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);
    timespec now{};
    // This clock includes time spent suspended, as the start time does. At 100 ticks a second, a
    // start of 5000 ticks and a clock of 50.8 s give 0.8 s.
    clock_gettime(CLOCK_BOOTTIME, &now);
    double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - static_cast<double>(start) / ticks;
}

RenderService::RenderService(Engine& engine) : engine_(engine) {
    current = this;
    RenderSettings::Reset();
    // These settings are static and outlive a service, so they return to the built-in levels
    // before the content's are read; a failed read then leaves the built-in ones.
    QualitySettings::ResetToDefaults();
    ReadQualityLevels();
    window_ = engine.GetService<WindowService>();
    if (!window_) return;   // headless: the null backend
    renderer_ = std::make_unique<GlRenderer>();
    std::string error;
    if (!renderer_->Init(error)) {
        Debug::LogError("render: " + error + "; nothing will be drawn");
        // Returning before the passes are added matters, since the scene pass uses renderer_
        // without a null check.
        renderer_.reset();
        return;
    }
    scenePass_ = window_->AddPass(kScenePassOrder, [this](int w, int h) { renderer_->RenderFrame(w, h); });
    overlayPass_ = window_->AddPass(kOverlayPassOrder, [this](int w, int h) { overlay_.Draw(w, h, stats()); });
    frameHook_ = window_->AddFrameEndHook([this](int w, int h) { FrameEnd(w, h); });
}

RenderService::~RenderService() {
    ReleaseGpu();
    if (current == this) current = nullptr;
}

void RenderService::Shutdown() { ReleaseGpu(); }

void RenderService::ReleaseGpu() {
    // A null window_ also marks the release as done, so the destructor's call after Shutdown stops
    // here.
    if (!window_) return;
    // The passes and the hook go before the renderer, because the scene callback would otherwise
    // reach a null renderer_.
    window_->RemovePass(scenePass_);
    window_->RemovePass(overlayPass_);
    window_->RemoveFrameEndHook(frameHook_);
    renderer_.reset();
    overlay_.ReleaseGpu();
    window_ = nullptr;
}

void RenderService::LateFrame() {
    if (Input::GetKeyDown("f3")) overlay_.visible = !overlay_.visible;
}

void RenderService::FrameEnd(int width, int height) {
    auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier one to measure from, so it adds no interval.
    if (presentedOnce_) overlay_.AddFrame(std::chrono::duration<float, std::milli>(now - lastPresent_).count());
    lastPresent_ = now;
    if (!presentedOnce_) {
        presentedOnce_ = true;
        firstFrameSeconds_ = SecondsSinceProcessStart();
        Debug::Log("render: first frame shown " + std::to_string(static_cast<int>(firstFrameSeconds_ * 1000 + 0.5)) +
                   " ms after the process started");
    }
    if (!captureRequested_ && screenshots_.empty()) return;
    // One readback serves the pending capture and every queued screenshot.
    GlRenderer::ReadPixels(width, height, capture_);
    captureWidth_ = width;
    captureHeight_ = height;
    if (captureRequested_) {
        captureRequested_ = false;
        captureReady_ = true;
    }
    // A path that fails is logged and then cleared with the rest, so it is not tried again at the
    // next frame.
    for (auto& path : screenshots_) {
        std::string error;
        if (WritePng(path, width, height, capture_, error)) Debug::Log("render: screenshot written to " + path);
        else Debug::LogError("render: " + error);
    }
    screenshots_.clear();
}

// A finished capture is handed out once; without one the outputs stay untouched. The pixels are
// copied from capture_, which screenshots fill too, so they are those of the latest readback.
bool RenderService::TakeCapture(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!captureReady_) return false;
    captureReady_ = false;
    width = captureWidth_;
    height = captureHeight_;
    rgba = capture_;
    return true;
}

bool RenderService::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string& error) {
    // Four bytes a pixel: 1280x720 needs 3686400. The casts make the product size_t, where int
    // could overflow.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "screenshot " + path + ": no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "screenshot " + path + ": the file could not be written";
        return false;
    }
    return true;
}

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    RenderService* r = RenderService::Current();
    if (!r || !r->hasGpu()) {
        Debug::LogWarning("ScreenCapture: no window draws in this run, so " + path + " is not written");
        return;
    }
    r->QueueScreenshot(path);
}

void RenderService::LowMemory() {
    // There is no renderer when headless, after a failed Init or once ReleaseGpu has run.
    if (renderer_) renderer_->ReleaseMemory();
}
