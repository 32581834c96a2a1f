#pragma once
// The desktop window: an SDL2 window with a GL 3.3 core context (through libepoxy). It turns
// SDL's events into quit, focus and background changes, and presents each frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"

struct SDL_Window;

class WindowService : public EngineService {
public:
    struct Settings {
        int width = 1280;          // [px, > 0]
        int height = 720;          // [px, > 0]
        std::string title = "Grave Shift";
        bool fullscreen = false;
    };
    explicit WindowService(Engine& engine, Settings settings);
    ~WindowService() override;
    const char* Name() const override { return "window"; }
    bool ok() const { return window_ != nullptr; }

    void PollInput() override;
    void Render() override;

    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void ToggleFullscreen();

    // Drawing is done by passes in rising order (3D cameras, then the UI, then overlays), between
    // the clear and the present. Returns an id for RemovePass.
    using Pass = std::function<void(int width, int height)>;
    int AddPass(int order, Pass pass);
    void RemovePass(int id);

    // The colour the frame is cleared to before anything is drawn.
    float clearColor[4] = {0.08f, 0.09f, 0.12f, 1.0f};

private:
    Engine& engine_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool minimized_ = false;
    struct PassEntry {
        int id, order;
        Pass pass;
    };
    std::vector<PassEntry> passes_;
    int nextPassId_ = 1;
};
