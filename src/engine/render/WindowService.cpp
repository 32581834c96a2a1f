/*
 * Opens an SDL window with an OpenGL context, then turns SDL's event queue into program state and
 * drawing callbacks into presented frames. The constructor tries the wanted kind of GL and then
 * the other; if neither gives a context, no window is kept and the registered factory yields no
 * service. PollInput updates the focus, minimised and size state before listeners see an event,
 * and that state decides whether Render draws at all. Sizes are held in drawable pixels and copied
 * to Screen.
 */
#include "engine/render/WindowService.h"

#include <SDL.h>
#include <algorithm>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "platform/Debug.h"
#include "platform/Render.h"
#include "platform/Time.h"

// Copied by value when the factory below runs, so later changes do not reach a window that is
// already open.
WindowService::Settings WindowService::launchSettings;

namespace {
const char* ContextName(WindowService::GlApi api) {
    return api == WindowService::GlApi::ES ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

// Context attributes are read when the context is made, so they are set right before.
void AskFor(WindowService::GlApi api) {
    bool es = api == WindowService::GlApi::ES;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
}
} // namespace

// Null means headless or no window. In the second case the half-made service is destroyed here,
// and its destructor gives back what the constructor had opened.
static ServiceRegistrar registrar("window", 10, [](Engine& engine, const EngineSettings& s) -> std::unique_ptr<EngineService> {
    if (s.headless) return nullptr;
    auto w = std::make_unique<WindowService>(engine, WindowService::launchSettings);
    if (!w->ok()) return nullptr;
    return w;
});

WindowService::WindowService(Engine& engine, Settings settings) : engine_(engine) {
    // Fingers arrive as finger events; the mouse events SDL makes from them are ignored later.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A shooter held in both hands: landscape only, either way up (phones; desktops ignore it).
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Debug::LogError(std::string("window: SDL could not start its video: ") + SDL_GetError());
        return;
    }
    // These attributes shape the pixel format, which is picked when the window is made, so they
    // must precede SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The asked GL first, then the other: a window made for one kind of context may refuse the
    // other, so each try opens its own.
    std::string refused;
    // With ES asked for, the list is ES, Desktop; with Desktop it is Desktop, ES. The loop stops
    // at the first context that can be made.
    for (GlApi api : {settings.gl, settings.gl == GlApi::ES ? GlApi::Desktop : GlApi::ES}) {
        AskFor(api);
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, settings.width), std::max(1, settings.height), flags);
        if (!window_) {
            Debug::LogError(std::string("window: could not open a window: ") + SDL_GetError());
            return;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            gl_ = api;
            break;
        }
        // SDL's error text is read before the window is destroyed, because later SDL calls may
        // overwrite it. Both refusals are joined for the one message below.
        refused += std::string(refused.empty() ? "" : "; ") + ContextName(api) + ": " + SDL_GetError();
        SDL_DestroyWindow(window_);
        // ok() only looks at this pointer, so it must be null again when the last try fails.
        window_ = nullptr;
    }
    if (!context_) {
        Debug::LogError("window: no OpenGL context (" + refused + ")");
        return;
    }
    if (gl_ != settings.gl)
        Debug::LogWarning(std::string("window: no ") + ContextName(settings.gl) + " context, drawing with " +
                          ContextName(gl_) + " instead");
    // Vsync where it exists (adaptive first); under Xvfb both fail, which is harmless.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    // Fills Screen before the first frame, without waiting for a size event.
    UpdateSize();
    Debug::Log(std::string("window: ") + std::to_string(width_) + "x" + std::to_string(height_) + ", " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

WindowService::~WindowService() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void WindowService::UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    // width_ and height_ keep the raw drawable size, while Screen never falls below 1, so code
    // that divides by it does not meet a zero.
    Screen::width = std::max(1, width_);
    Screen::height = std::max(1, height_);
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 1) {
        // A high-density drawable has more pixels per window point than the display reports.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Example: a display reporting 96 dpi, with a window 1280 points wide and a drawable 2560
        // pixels wide, gives 96 * 2560 / 1280 = 192.
        Screen::dpi = ww > 0 ? ddpi * static_cast<float>(width_) / static_cast<float>(ww) : ddpi;
    } else {
        // Also used when the display reports 1 dpi or less, so Screen::dpi is positive on both
        // paths.
        Screen::dpi = 160;
    }
}

// The desktop flag contains the bit of SDL's plain fullscreen flag, so this is true for either
// kind.
bool WindowService::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowService::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Measured at once, so Screen does not have to wait for the size event.
    UpdateSize();
}

void WindowService::Background(bool inBackground) { background_ = inBackground; }

void WindowService::PollInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;   // the application events: AppLifecycle
            // Focus and minimising are separate flags, and drawing() needs both clear: regaining
            // focus alone does not resume drawing while the window is still minimised.
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.SetBackground(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.SetBackground(false);
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimized_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED) minimized_ = false;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_KEYDOWN:
                // Repeats are skipped, or holding the key would flip the mode back and forth. The
                // key event still reaches the listeners afterwards.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                      (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    ToggleFullscreen();
                break;
            default: break;
        }
        // Runs after the switch, so a listener handling a size change already finds the new values
        // in Screen.
        for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].fn(e);
    }
}

void WindowService::Render() {
    if (!drawing()) return;   // nothing to show; the loop keeps time but does not draw
    // Passes may leave another framebuffer or viewport bound, so each frame starts by setting both
    // again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // glClear obeys the depth mask: if a pass of the last frame left depth writes off, the depth
    // buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (size_t i = 0; i < passes_.size(); ++i) passes_[i].fn(width_, height_);
    // Hooks must run before the swap, since the back buffer's contents are undefined after it.
    for (size_t i = 0; i < frameHooks_.size(); ++i) frameHooks_[i].fn(width_, height_);
    SDL_GL_SwapWindow(window_);
    ++framesPresented_;
}

// The sort is stable, so passes of equal order run in the order they were added: adding 300, 100,
// 200 draws 100, 200, 300. Ids come from one counter shared with hooks and listeners and start at
// 1, so 0 is never handed out.
int WindowService::AddPass(int order, Pass pass) {
    int id = nextId_++;
    passes_.push_back({id, order, std::move(pass)});
    std::stable_sort(passes_.begin(), passes_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}

// An id that is not in the list removes nothing; the same holds for the other two Remove methods.
void WindowService::RemovePass(int id) {
    std::erase_if(passes_, [id](auto& p) { return p.id == id; });
}

int WindowService::AddFrameEndHook(FrameHook hook) {
    int id = nextId_++;
    // The order of 0 is unused here: hooks are not sorted and run in the order they were added, as
    // listeners do.
    frameHooks_.push_back({id, 0, std::move(hook)});
    return id;
}

void WindowService::RemoveFrameEndHook(int id) {
    std::erase_if(frameHooks_, [id](auto& p) { return p.id == id; });
}

int WindowService::AddEventListener(EventListener listener) {
    int id = nextId_++;
    listeners_.push_back({id, 0, std::move(listener)});
    return id;
}

void WindowService::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.id == id; });
}
