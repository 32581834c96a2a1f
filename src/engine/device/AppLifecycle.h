#pragma once
// The phone's life cycle: SDL's application events (the system sends them on Android and iOS; a
// test pushes them) turned into the engine's background, memory and quit calls.
//   will enter background  -> the game stands still, sound is muted, the store is flushed,
//                             held fingers let go (Engine::SetBackground)
//   did enter background   -> caches are dropped as well: a phone kills the biggest apps first
//   low memory             -> caches are dropped (Engine::ReleaseMemory)
//   did enter foreground   -> the game goes on where it stood
//   terminating            -> the store is flushed and the run ends at the end of the frame
// The events are taken out of SDL's queue at the start of each frame, before the window reads
// the rest, so headless runs see them as windowed ones do. Android's SDL is told not to block
// the game thread while paused (the engine's own background frames stand still instead), so the
// events are always handled on the game thread.
#include <cstdint>

#include "engine/core/EngineService.h"

class AppLifecycle : public EngineService {
public:
    explicit AppLifecycle(Engine& engine);
    ~AppLifecycle() override;
    const char* Name() const override { return "lifecycle"; }
    bool ok() const { return ok_; }

    void PollInput() override;
    // What the engine does for one SDL application event type (SDL_APP_*); others are ignored.
    void Handle(uint32_t sdlEventType);

    int lowMemoryWarnings() const { return lowMemoryWarnings_; }

private:
    Engine& engine_;
    bool ok_ = false;
    int lowMemoryWarnings_ = 0;
};
