/*
 * Plays a recorded run back through the input and UI services. Start installs the replayer as the
 * input tap and as the UI input filter; from then on the frame counter decides which recorded
 * entries are due. Three cursors walk the same entry list, one for frame lengths, one for events
 * and pointer capture, one for UI input, since each is asked for at a different moment of a frame.
 * Each cursor steps over the kinds the others handle and does not go back, so a replayer plays its
 * recording once.
 */
#include "engine/input/InputReplayer.h"

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "platform/Render.h"
#include "platform/Time.h"

namespace {
UIService::Queued ToQueued(const RecordedUiInput& u) {
    // The key starts as Return, so KeyReturn below sets just the kind while KeyBackspace must set
    // both.
    UIService::Queued q{UIService::Queued::Down, u.id, {u.x, u.y}, u.text, UIService::Key::Return};
    switch (u.kind) {
        case RecordedUiInput::Down: q.kind = UIService::Queued::Down; break;
        case RecordedUiInput::Move: q.kind = UIService::Queued::Move; break;
        case RecordedUiInput::Up: q.kind = UIService::Queued::Up; break;
        case RecordedUiInput::Text: q.kind = UIService::Queued::Text; break;
        case RecordedUiInput::KeyBackspace:
            q.kind = UIService::Queued::KeyPress;
            q.key = UIService::Key::Backspace;
            break;
        case RecordedUiInput::KeyReturn: q.kind = UIService::Queued::KeyPress; break;
    }
    return q;
}
} // namespace

// dt_ reads the header out of recording_, which works because recording_ is declared before dt_
// and so is moved in first.
InputReplayer::InputReplayer(InputRecording recording)
    : recording_(std::move(recording)), dt_(recording_.header.frameStep) {}

InputReplayer::~InputReplayer() { Detach(); }

void InputReplayer::Start(Engine& engine) {
    input_ = engine.GetService<InputService>();
    ui_ = engine.GetService<UIService>();
    if (input_) input_->SetTap(this);
    if (ui_)
        ui_->SetInputFilter([this](std::vector<UIService::Queued>& work) {
            work.clear();   // live pointers are not the player's
            auto& en = recording_.entries;
            // Entries up to the current frame are taken, not just those equal to it, so input of a
            // frame in which the filter did not run arrives late instead of blocking the cursor.
            for (; nextUi_ < en.size() && en[nextUi_].frame <= Time::frameCount; ++nextUi_)
                if (en[nextUi_].kind == InputRecordingEntry::Ui) work.push_back(ToQueued(en[nextUi_].ui));
        });
    // Touch regions and UI hit tests depend on the screen's size and density: the recorded ones.
    // A window keeps its own size (a replay at another size may go otherwise) but takes the
    // recorded density, which a desktop's display would otherwise change under the fingers.
    const InputRecordingHeader& h = recording_.header;
    Screen::dpi = h.screenDpi;
    if (engine.settings().headless) {
        Screen::width = h.screenWidth;
        Screen::height = h.screenHeight;
        if (ui_) ui_->SetScreenSize(h.screenWidth, h.screenHeight);
    }
}

float InputReplayer::FrameTime() {
    auto& en = recording_.entries;
    // A length holds until the next change: with changes at frames 0 and 40, frames 1 to 39 find
    // nothing due and return the first.
    for (; nextTime_ < en.size() && en[nextTime_].frame <= Time::frameCount; ++nextTime_)
        if (en[nextTime_].kind == InputRecordingEntry::FrameTime) dt_ = en[nextTime_].dt;
    return dt_;
}

bool InputReplayer::AtEnd() const { return Time::frameCount >= recording_.endFrame; }

void InputReplayer::OnEvent(const SDL_Event&) {}   // live input is dropped

void InputReplayer::AtInputPoint(InputService& input) {
    auto& en = recording_.entries;
    for (; nextInput_ < en.size() && en[nextInput_].frame <= Time::frameCount; ++nextInput_) {
        const InputRecordingEntry& e = en[nextInput_];
        if (e.kind == InputRecordingEntry::Capture) captured_ = e.capture;
        else if (e.kind == InputRecordingEntry::Event) {
            // Capture is set before each event because it can change between two events of one
            // frame, and mouse movement is mapped according to it.
            input.mapper().SetMouseCaptured(captured_);
            input.Deliver(e.event);
        }
    }
    // Also needed in frames without events, so that the recorded capture replaces the live one.
    input.mapper().SetMouseCaptured(captured_);
}

// The filter holds this object's address, so it has to be removed before the object goes. Clearing
// the pointers makes a second call do nothing.
void InputReplayer::Detach() {
    if (input_) input_->SetTap(nullptr);
    if (ui_) ui_->SetInputFilter({});
    input_ = nullptr;
    ui_ = nullptr;
}
