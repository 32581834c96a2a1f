#pragma once
// The desktop window: an SDL2 window with a GL 3.3 core or a GLES 3.0 context (through libepoxy;
// the renderer's shaders are written for both), or the same code drawing offscreen under
// SDL_VIDEODRIVER=offscreen. It turns SDL's events into quit,
// focus, background and size changes, hands every event to its listeners (the input service),
// and presents each frame. In the background or minimised it draws nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"

struct SDL_Window;
union SDL_Event;

class WindowService : public EngineService {
public:
    // Which GL the context speaks. Phones have only GLES; a desktop without GL 3.3 core falls
    // back to GLES by itself.
    enum class GlApi { Desktop, ES };
#ifdef __ANDROID__
    static constexpr GlApi kDefaultGl = GlApi::ES;
#else
    static constexpr GlApi kDefaultGl = GlApi::Desktop;
#endif
    static const char* GlApiName(GlApi api) { return api == GlApi::ES ? "es" : "desktop"; }

    struct Settings {
        int width = 1280;          // [px, > 0]
        int height = 720;          // [px, > 0]
        std::string title = "Grave Shift";
        bool fullscreen = false;
        bool vsync = true;         // where the driver offers it
        GlApi gl = kDefaultGl;     // asked for first; the other is tried when it cannot be had
    };
    // What the registered service opens with; set before the Engine is made (app flags, tests).
    static Settings launchSettings;

    explicit WindowService(Engine& engine, Settings settings);
    ~WindowService() override;
    const char* Name() const override { return "window"; }
    bool ok() const { return window_ != nullptr; }
    // The GL the context really speaks (the asked one, or the fallback).
    GlApi gl() const { return gl_; }

    void PollInput() override;
    void Render() override;
    void Background(bool inBackground) override;

    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool drawing() const { return !minimized_ && !background_; }
    void ToggleFullscreen();
    bool fullscreen() const;

    // Drawing is done by passes in rising order (3D cameras 0-199, then the UI at 200, then
    // overlays), between the clear and the present. Returns an id for RemovePass.
    using Pass = std::function<void(int width, int height)>;
    int AddPass(int order, Pass pass);
    void RemovePass(int id);
    // Called after the last pass, before the present: reading the finished frame.
    using FrameHook = std::function<void(int width, int height)>;
    int AddFrameEndHook(FrameHook hook);
    void RemoveFrameEndHook(int id);

    // Every SDL event, in order, as the window reads it.
    using EventListener = std::function<void(const SDL_Event&)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    // The colour the frame is cleared to before anything is drawn.
    float clearColor[4] = {0.08f, 0.09f, 0.12f, 1.0f};
    int framesPresented() const { return framesPresented_; }

private:
    void UpdateSize();
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlApi gl_ = kDefaultGl;
    int width_ = 0, height_ = 0;
    bool minimized_ = false, background_ = false;
    template <class F>
    struct Entry {
        int id, order;
        F fn;
    };
    std::vector<Entry<Pass>> passes_;
    std::vector<Entry<FrameHook>> frameHooks_;
    std::vector<Entry<EventListener>> listeners_;
    int nextId_ = 1;
    int framesPresented_ = 0;
};
