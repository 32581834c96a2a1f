#pragma once
// `--replay FILE`: gives each frame its recorded length and feeds the recorded input events and
// UI inputs back at the frames, and the moments in them, where they were handled. Live input
// (the window's events, a test's or a bot's) is dropped meanwhile.
#include <cstddef>
#include <vector>

#include "engine/input/InputRecording.h"
#include "engine/input/InputTap.h"

class Engine;
class UIService;

class InputReplayer final : public InputTap {
public:
    explicit InputReplayer(InputRecording recording);
    ~InputReplayer() override;   // lets go of the services
    InputReplayer(const InputReplayer&) = delete;
    InputReplayer& operator=(const InputReplayer&) = delete;

    // Joins the engine's input and UI services; headless, the screen takes the recorded size.
    void Start(Engine& engine);
    // The length of the frame about to run (frame Time::frameCount) [s].
    float FrameTime();
    // Every recorded frame has run.
    bool AtEnd() const;
    const InputRecording& recording() const { return recording_; }

    void OnEvent(const SDL_Event& e) override;
    void AtInputPoint(InputService& input) override;

private:
    void Detach();

    InputRecording recording_;
    InputService* input_ = nullptr;
    UIService* ui_ = nullptr;
    size_t nextTime_ = 0, nextInput_ = 0, nextUi_ = 0;   // cursors into recording_.entries
    float dt_;
    bool captured_ = false;
};
