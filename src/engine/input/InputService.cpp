/*
 * Passes SDL events to the mapper and keeps the window's pointer capture in step with what the
 * mapper wants. An event enters through HandleEvent and is either given to the tap or mapped at
 * once by Deliver. Once a frame PollInput settles screen size and capture, lets the tap deliver,
 * then closes the mapper's frame.
 */
#include "engine/input/InputService.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/render/WindowService.h"
#include "platform/Render.h"
#include "platform/Time.h"

namespace {
const ServiceRegistrar registrar("input", 20, [](Engine& engine, const EngineSettings&) {
    return std::make_unique<InputService>(engine);
});
} // namespace

InputService::InputService(Engine& engine) : engine_(engine) {
    Cursor::SetLocked(false);   // each run starts with a free pointer; play locks it
    window_ = engine.GetService<WindowService>();
    if (window_) listener_ = window_->AddEventListener([this](const SDL_Event& e) { HandleEvent(e); });
    ReloadSettings();
}

InputService::~InputService() {
    // The listener captured this, so it must not outlive the service.
    if (window_ && listener_) window_->RemoveEventListener(listener_);
}

void InputService::ReloadSettings() { mapper_.settings = InputMapper::LoadSettings(); }

void InputService::SceneLoaded(const SceneInfo&) { ReloadSettings(); }

void InputService::Background(bool inBackground) {
    // Coming back needs no work: PollInput captures again once the mapper wants it and the
    // application has focus.
    if (!inBackground) return;
    mapper_.Reset();
    if (window_) SDL_SetRelativeMouseMode(SDL_FALSE);
    mapper_.SetMouseCaptured(false);
}

void InputService::HandleEvent(const SDL_Event& e) {
    if (tap_) tap_->OnEvent(e);
    else Deliver(e);
}

// A tap must call this and not HandleEvent, which would hand the event straight back to it. The
// mapper gets the event even when the controller failed to open.
void InputService::Deliver(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED && window_) {
        // Opening makes SDL report the pad's buttons and axes as controller events.
        if (!SDL_GameControllerOpen(e.cdevice.which))
            Debug::LogWarning(std::string("input: a game controller could not be opened: ") + SDL_GetError());
    }
    mapper_.HandleEvent(e);
}

void InputService::PollInput() {
    mapper_.SetScreen(Screen::width, Screen::height, Screen::dpi);
    if (window_) {
        // The desktop build looks with a captured, hidden pointer; Escape or focus loss lets go.
        bool want = mapper_.wantsCapture() && Application::isFocused;
        if (want != mapper_.mouseCaptured()) {
            // SDL is called just on a change. If it refuses, the mapper is told the pointer is
            // free, so the mismatch remains and the next frame can try again.
            bool ok = SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0;
            mapper_.SetMouseCaptured(want && ok);
        }
    }
    if (tap_) tap_->AtInputPoint(*this);
    // Must follow the tap, so that events delivered there count in this frame.
    mapper_.EndFrame(Time::unscaledDeltaTime);
}

void InputSettings::Reload() {
    if (!Engine::HasCurrent()) return;
    if (auto* input = Engine::Current().GetService<InputService>()) input->ReloadSettings();
}
