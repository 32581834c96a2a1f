/*
 * Captures a run's input while it is being played and writes it out in the text format of
 * InputRecording. Start hooks into two services: the input service hands its events to OnEvent,
 * which only queues them, and the UI service passes its queued work through a filter that logs it.
 * AtInputPoint later writes and delivers the queued events. Entries are stamped with
 * Time::frameCount, and Open has to succeed before Start, since the header goes straight into the
 * stream that Open prepares.
 */
#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"
#include "platform/Debug.h"
#include "platform/Time.h"

namespace {
// Pointer kinds use id and position, text uses the string; the other fields are copied along and
// WriteEntry leaves them out. A key press other than Backspace becomes KeyReturn.
RecordedUiInput ToRecorded(const UIService::Queued& q) {
    RecordedUiInput u;
    switch (q.kind) {
        case UIService::Queued::Down: u.kind = RecordedUiInput::Down; break;
        case UIService::Queued::Move: u.kind = RecordedUiInput::Move; break;
        case UIService::Queued::Up: u.kind = RecordedUiInput::Up; break;
        case UIService::Queued::Text: u.kind = RecordedUiInput::Text; break;
        case UIService::Queued::KeyPress:
            u.kind = q.key == UIService::Key::Backspace ? RecordedUiInput::KeyBackspace : RecordedUiInput::KeyReturn;
            break;
    }
    u.id = q.id;
    u.x = q.px.x;
    u.y = q.px.y;
    u.text = q.text;
    return u;
}
} // namespace

InputRecorder::~InputRecorder() { Detach(); }

bool InputRecorder::Open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    path_ = path;
    return true;
}

void InputRecorder::Start(Engine& engine, const InputRecordingHeader& header) {
    // The header must precede the hooks, because entries are only valid after its "frames" line.
    InputRecording::WriteHeader(out_, header);
    input_ = engine.GetService<InputService>();
    ui_ = engine.GetService<UIService>();
    if (input_) input_->SetTap(this);
    if (ui_)
        ui_->SetInputFilter([this](std::vector<UIService::Queued>& work) {
            for (auto& q : work) {
                InputRecordingEntry e;
                e.kind = InputRecordingEntry::Ui;
                e.frame = Time::frameCount;
                e.ui = ToRecorded(q);
                Write(e);
            }
        });
}

void InputRecorder::BeginFrame(float dt) {
    // lastDt_ starts at -1, so the first frame's length is written; after that only changes are.
    // Lengths 0.02, 0.02, 0.03 give two lines.
    if (dt == lastDt_) return;
    lastDt_ = dt;
    InputRecordingEntry e;
    e.kind = InputRecordingEntry::FrameTime;
    e.frame = Time::frameCount;
    e.dt = dt;
    Write(e);
}

void InputRecorder::OnEvent(const SDL_Event& e) { pending_.push_back(e); }

void InputRecorder::AtInputPoint(InputService& input) {
    // Written ahead of the events, so a replay can switch the capture before it delivers this
    // frame's mouse movement.
    if (input.mapper().mouseCaptured() != captured_) {
        captured_ = input.mapper().mouseCaptured();
        InputRecordingEntry e;
        e.kind = InputRecordingEntry::Capture;
        e.frame = Time::frameCount;
        e.capture = captured_;
        Write(e);
    }
    // Delivering may hand over more events (none do today); those wait for the next frame.
    std::vector<SDL_Event> now;
    // Swapping leaves pending_ free to grow during Deliver without disturbing the loop.
    now.swap(pending_);
    for (const SDL_Event& ev : now) {
        if (InputRecording::Records(ev)) {
            InputRecordingEntry e;
            e.kind = InputRecordingEntry::Event;
            e.frame = Time::frameCount;
            e.event = ev;
            Write(e);
        }
        // Events the format has no name for are still delivered, just not written.
        input.Deliver(ev);
    }
}

void InputRecorder::Write(const InputRecordingEntry& e) { InputRecording::WriteEntry(out_, e); }

bool InputRecorder::Finish(const std::string& result) {
    if (finished_) return true;
    finished_ = true;
    // Unhooking first keeps a late entry from landing after the end line.
    Detach();
    InputRecording::WriteEnd(out_, Time::frameCount, result);
    out_.close();
    // Stream errors stick, so this also catches writes that failed earlier in the run, besides the
    // flush in close.
    if (out_.fail()) {
        Debug::LogError("--record " + path_ + ": the recording could not be written whole");
        return false;
    }
    return true;
}

void InputRecorder::Detach() {
    if (input_) input_->SetTap(nullptr);
    if (ui_) ui_->SetInputFilter({});
    input_ = nullptr;
    ui_ = nullptr;
}
