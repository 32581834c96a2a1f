#pragma once
// The "render" service. With a window it draws every camera (a window pass at order 100), the
// frame-time overlay (F3, order 300), takes screenshots and reports when the first frame was
// shown. Headless it has no GL at all: render components stay plain data, cameras still
// project, particles still simulate.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/render/FrameTimeOverlay.h"
#include "engine/render/GlRenderer.h"

class Engine;
class WindowService;

class RenderService : public EngineService {
public:
    static constexpr int kScenePassOrder = 100;    // 3D; the UI draws at 200
    static constexpr int kOverlayPassOrder = 300;

    explicit RenderService(Engine& engine);
    ~RenderService() override;
    const char* Name() const override { return "render"; }
    void LateFrame() override;
    // GPU copies of meshes that the last frame did not draw go; they are uploaded again when seen.
    void LowMemory() override;
    // The GL objects go while the window's context still exists.
    void Shutdown() override;

    static RenderService* Current();   // null when no render service runs
    bool hasGpu() const { return renderer_ != nullptr; }
    const GlRenderer::Stats* stats() const { return renderer_ ? &renderer_->stats() : nullptr; }
    GlRenderer* renderer() { return renderer_.get(); }   // null without a GPU
    FrameTimeOverlay& overlay() { return overlay_; }

    // Keeps the pixels of the next presented frame (top row first, RGBA) for TakeCapture.
    void RequestCapture() { captureRequested_ = true; }
    bool TakeCapture(int& width, int& height, std::vector<uint8_t>& rgba);
    // Writes the next presented frame to a PNG.
    void QueueScreenshot(const std::string& path) { screenshots_.push_back(path); }
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         std::string& error);

    // From the start of the process to the first present [s]; negative before it.
    double firstFrameSeconds() const { return firstFrameSeconds_; }
    static double SecondsSinceProcessStart();

private:
    void FrameEnd(int width, int height);
    void ReleaseGpu();
    Engine& engine_;
    WindowService* window_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    FrameTimeOverlay overlay_;
    int scenePass_ = 0, overlayPass_ = 0, frameHook_ = 0;
    bool captureRequested_ = false, captureReady_ = false;
    int captureWidth_ = 0, captureHeight_ = 0;
    std::vector<uint8_t> capture_;
    std::vector<std::string> screenshots_;
    std::chrono::steady_clock::time_point lastPresent_{};
    bool presentedOnce_ = false;
    double firstFrameSeconds_ = -1;
};
