#pragma once
// `--record FILE`: writes the run's start (InputRecordingHeader) and then, frame by frame,
// every frame length change, pointer capture change, input event the input service handled
// and UI input the UI service handled (format in InputRecording.h).
//
// While recording, events reach the mapping at the frame's input point only (an event handed
// over between frames, or during a frame, waits for the next input point), so the replay,
// which delivers them there, sees them at the same moment of the same frame.
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputRecording.h"
#include "engine/input/InputTap.h"

class Engine;
class UIService;

class InputRecorder final : public InputTap {
public:
    InputRecorder() = default;
    ~InputRecorder() override;   // lets go of the services; a file not finished reads as truncated
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates (or empties) `path`. False with the reason in `error`; nothing is written then.
    bool Open(const std::string& path, std::string& error);
    // Writes the header and joins the engine's input and UI services (either may be absent).
    void Start(Engine& engine, const InputRecordingHeader& header);
    // Before each frame, with the length it will be stepped with [s].
    void BeginFrame(float dt);
    // The run stopped before frame Time::frameCount: writes the end line with the run's result
    // line (empty when it had none) and lets go of the services. False when the file could not
    // be written whole.
    bool Finish(const std::string& result);

    void OnEvent(const SDL_Event& e) override;
    void AtInputPoint(InputService& input) override;

    const std::string& path() const { return path_; }
    // Lets go of the services (before they go); the file keeps what it has.
    void Detach();

private:
    void Write(const InputRecordingEntry& e);

    std::string path_;
    std::ofstream out_;
    InputService* input_ = nullptr;
    UIService* ui_ = nullptr;
    std::vector<SDL_Event> pending_;   // handed over since the last input point
    float lastDt_ = -1;
    bool captured_ = false;
    bool finished_ = false;
};
