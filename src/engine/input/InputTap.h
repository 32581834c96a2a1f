#pragma once
// Sits between the sources of input events and the mapping: recording and replay
// (InputRecorder). While one is set, events handed to the input service go to it, and it
// delivers them at the frame's input point.
#include <SDL_events.h>

class InputService;

class InputTap {
public:
    virtual ~InputTap() = default;
    // An event from the window or from code (a test, the bot).
    virtual void OnEvent(const SDL_Event& e) = 0;
    // The frame's input point, after the pointer capture was settled and before the axes are
    // written: the tap delivers this frame's events with InputService::Deliver.
    virtual void AtInputPoint(InputService& input) = 0;
};
