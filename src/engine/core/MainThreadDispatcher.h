#pragma once
// Hands work from other threads (ad networks, analytics) to the game thread. Anything may Post
// from any thread; the game thread runs what was posted, in posting order, at one fixed point of
// the frame: the start of PollInput, before input is read (the "dispatcher" service does this).
// Work posted while the queue runs waits for the next frame, so a callback that posts again
// cannot hold up the frame.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MainThreadDispatcher {
public:
    static MainThreadDispatcher& Instance();   // one per process; open while an engine runs

    // Any thread. False when no engine runs: the work is dropped (nothing could run it).
    bool Post(std::function<void()> work);
    // Game thread: runs everything posted before this call. Returns how many ran.
    int RunPending();
    bool IsGameThread() const;
    size_t PendingCount() const;

    // The engine's dispatcher service: Open from the game thread when it starts, Close at
    // teardown (pending work is dropped, later posts are refused).
    void Open();
    void Close();
    bool isOpen() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::thread::id gameThread_;
    bool open_ = false;
};
