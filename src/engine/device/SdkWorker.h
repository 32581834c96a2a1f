#pragma once
// The thread and the clock of a platform SDK stand-in (ad networks, analytics). Real SDKs answer
// from their own threads after network round trips; the stand-ins do the same: decisions are
// timed on the engine's unscaled clock (At + Tick, on the game thread, so a headless run stays
// deterministic) and the callbacks into game code run on this worker's own thread (Post).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SdkWorker {
public:
    explicit SdkWorker(std::string name);
    ~SdkWorker();   // Stop()
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // Any thread: runs `task` on the worker thread, after everything posted before it.
    // Dropped once stopped.
    void Post(std::function<void()> task);
    // Any thread: runs `action` in the first Tick at or after `dueTime` [s, engine unscaled
    // time]. Actions due together run in the order they were added.
    void At(double dueTime, std::function<void()> action);
    // Game thread: runs the actions that are due.
    void Tick(double now);
    // Blocks until the worker has run every task posted so far (and those they post).
    void WaitIdle();
    // Joins the thread; tasks not yet run and actions not yet due are dropped.
    void Stop();

    // The services wait for their workers' callbacks at the end of every frame when headless,
    // and also when this is set (a recorded or replayed run in a window): the callbacks then
    // reach the game at the same frames every time.
    static inline bool lockstep = false;

    std::thread::id threadId() const { return thread_.get_id(); }
    const std::string& name() const { return name_; }
    size_t pendingActions() const;

private:
    void Loop();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    struct Timed {
        double due;
        uint64_t order;
        std::function<void()> action;
    };
    std::vector<Timed> timed_;
    uint64_t nextOrder_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
