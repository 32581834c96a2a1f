#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning Routine,
// started with StartRoutine(...): it runs at once up to its first wait.
//
//     Routine Loading::Bar() {
//         while (x < 100) { co_await FixedStep(); x += 1 / waitTime; }
//         SceneManager::LoadScene(sceneNum);
//     }
#include <coroutine>
#include <functional>
#include <utility>

#include "platform/Debug.h"
#include "platform/Scene.h"
#include "platform/Time.h"

enum class WaitKind {
    None,
    Seconds,       // scaled game time; never resumes while the time scale is 0
    Realtime,      // unscaled time
    NextFrame,     // after the next frame's updates
    EndOfFrame,    // after rendering, this frame
    FixedStep,     // after the next fixed step's FixedUpdate hooks
    Until,         // checked after every frame's updates
    Child,         // until another routine ends
};

struct Routine {
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double resumeAt = 0;          // Seconds / Realtime
        int64_t frame = 0;            // frame in which the wait began
        std::function<bool()> until;  // Until
        uint32_t child = 0;           // Child: scheduler id of the awaited routine
        uint32_t id = 0;              // scheduler id, 0 until started
        Handle owner;                 // the component that runs it

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle_t = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle_t h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Gives the coroutine frame away (to the scheduler).
    Handle_t Release() { return std::exchange(handle, {}); }

    // `co_await Other()` inside a routine starts Other under the same owner and waits for its end.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle_t handle;
};

// The waits a routine can co_await.
struct WaitAwaiter {
    WaitKind kind;
    double value = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter FixedStep() { return {WaitKind::FixedStep, 0, {}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> pred) {
    return {WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }};
}

// True while the routine started with this handle has not ended or been stopped.
bool IsRoutineRunning(RoutineHandle handle);
