/*
 * Takes the application events out of SDL's queue once per frame and turns each into calls on the
 * engine. The factory drops the service when SDL's events will not start, so one that is handed to
 * the engine has ok_ set and owes SDL one matching quit.
 */
#include "engine/device/AppLifecycle.h"

#include <SDL.h>

#include <string>

#include "engine/core/Engine.h"
#include "platform/Debug.h"
#include "platform/Time.h"

namespace {
// Before the window (10), which polls everything SDL still holds.
const ServiceRegistrar lifecycleRegistrar("lifecycle", 5, [](Engine& engine, const EngineSettings&) -> std::unique_ptr<EngineService> {
    auto s = std::make_unique<AppLifecycle>(engine);
    if (!s->ok()) return nullptr;
    return s;
});
} // namespace

AppLifecycle::AppLifecycle(Engine& engine) : engine_(engine) {
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("lifecycle: SDL's events could not start: ") + SDL_GetError());
        return;
    }
    ok_ = true;
}

AppLifecycle::~AppLifecycle() {
    // SDL counts subsystem starts, so this gives back only the constructor's own; after a failed
    // start there is nothing to give back.
    if (ok_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void AppLifecycle::PollInput() {
    SDL_Event events[16];
    int n = 0;
    // The type range leaves input and window events queued. Twenty waiting events come out as 16,
    // then 4; zero or SDL's negative error result ends the loop.
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_APP_TERMINATING, SDL_APP_DIDENTERFOREGROUND)) > 0)
        for (int i = 0; i < n; ++i) Handle(events[i].type);
}

void AppLifecycle::Handle(uint32_t type) {
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND: engine_.SetBackground(true); break;
        // Sets the background state again, so it holds even when no "will" event came first.
        case SDL_APP_DIDENTERBACKGROUND:
            engine_.SetBackground(true);
            engine_.ReleaseMemory();
            break;
        case SDL_APP_LOWMEMORY:
            ++lowMemoryWarnings_;
            Debug::LogWarning("lifecycle: the system is low on memory; caches are dropped");
            engine_.ReleaseMemory();
            break;
        case SDL_APP_WILLENTERFOREGROUND: break;   // still not on screen: wait for "did"
        case SDL_APP_DIDENTERFOREGROUND: engine_.SetBackground(false); break;
        case SDL_APP_TERMINATING:
            // The system may end the process right after this returns: make progress durable now.
            engine_.SetBackground(true);
            Application::Quit();
            break;
        default: break;
    }
}
