#pragma once
// The "input" service: SDL events (forwarded by the window, or fed by a test or the bot) become
// the input state before any hook of the frame runs. It also holds the pointer capture of the
// desktop build and opens game controllers as they are plugged in.
#include <SDL_events.h>

#include "engine/core/EngineService.h"
#include "engine/input/InputMapper.h"
#include "engine/input/InputTap.h"

class Engine;
class WindowService;

class InputService : public EngineService {
public:
    explicit InputService(Engine& engine);
    ~InputService() override;
    const char* Name() const override { return "input"; }

    void PollInput() override;
    void SceneLoaded(const SceneInfo&) override;
    void Background(bool inBackground) override;

    // Synthetic events go through the same mapping as real ones (through the tap when one is set).
    void HandleEvent(const SDL_Event& e);
    // Maps an event now, bypassing the tap.
    void Deliver(const SDL_Event& e);
    // The tap stays set until replaced; nullptr removes it.
    void SetTap(InputTap* tap) { tap_ = tap; }
    // Reads the look sensitivities, invert-Y and the dead zone from the preferences store again
    // (at start, on every scene load, and when a settings screen asks).
    void ReloadSettings();
    InputMapper& mapper() { return mapper_; }

private:
    Engine& engine_;
    WindowService* window_ = nullptr;
    int listener_ = 0;
    InputMapper mapper_;
    InputTap* tap_ = nullptr;
};
