#include "engine/render/WindowService.h"

#include <SDL.h>
#include <algorithm>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "platform/Debug.h"
#include "platform/Time.h"

static ServiceRegistrar registrar("window", 10, [](Engine& engine, const EngineSettings& s) -> std::unique_ptr<EngineService> {
    if (s.headless) return nullptr;
    auto w = std::make_unique<WindowService>(engine, WindowService::Settings{});
    if (!w->ok()) return nullptr;
    return w;
});

WindowService::WindowService(Engine& engine, Settings settings) : engine_(engine) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Debug::LogError(std::string("window: SDL could not start its video: ") + SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
        Debug::LogError(std::string("window: could not open a window: ") + SDL_GetError());
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Debug::LogError(std::string("window: no OpenGL 3.3 context: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return;
    }
    SDL_GL_SetSwapInterval(1);   // vsync where it exists; -1 under Xvfb is harmless
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Debug::Log(std::string("window: ") + std::to_string(width_) + "x" + std::to_string(height_) + ", " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

WindowService::~WindowService() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void WindowService::ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowService::PollInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_APP_WILLENTERBACKGROUND: engine_.SetBackground(true); break;
            case SDL_APP_DIDENTERFOREGROUND: engine_.SetBackground(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.SetBackground(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.SetBackground(false);
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) minimized_ = false;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SDL_GL_GetDrawableSize(window_, &width_, &height_);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    ToggleFullscreen();
                break;
            default: break;
        }
    }
}

void WindowService::Render() {
    if (minimized_) return;   // nothing to show; the loop keeps time but does not draw
    glViewport(0, 0, width_, height_);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (auto& p : passes_) p.pass(width_, height_);
    SDL_GL_SwapWindow(window_);
}

int WindowService::AddPass(int order, Pass pass) {
    int id = nextPassId_++;
    passes_.push_back({id, order, std::move(pass)});
    std::stable_sort(passes_.begin(), passes_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}

void WindowService::RemovePass(int id) {
    std::erase_if(passes_, [id](auto& p) { return p.id == id; });
}
