/*
 * Runs posted tasks one at a time on its own thread, and timed actions on whichever thread calls
 * Tick. One mutex guards both queues and the flags, and it is released while tasks and actions
 * run, so these can call Post and At themselves. Stop sets a flag that ends the loop and makes
 * later posts and actions drop.
 */
#include "engine/device/SdkWorker.h"

#include <algorithm>

// thread_ is the last member declared, so the mutex, queues and flags that Loop uses exist before
// the thread starts.
SdkWorker::SdkWorker(std::string name) : name_(std::move(name)), thread_([this] { Loop(); }) {}

SdkWorker::~SdkWorker() { Stop(); }

void SdkWorker::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SdkWorker::At(double dueTime, std::function<void()> action) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    timed_.push_back({dueTime, nextOrder_++, std::move(action)});
}

void SdkWorker::Tick(double now) {
    // An action may add more actions (due now or later): take the due ones in rounds.
    for (;;) {
        std::vector<Timed> due;
        {
            std::lock_guard lock(mutex_);
            // Actions not yet due move to the front and stay; the due ones form the tail that is
            // taken out. The small tolerance lets an action due at 2.0 run when now falls short by
            // a rounding error.
            auto split = std::stable_partition(timed_.begin(), timed_.end(),
                                               [now](const Timed& t) { return t.due > now + 1e-9; });
            due.assign(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
            timed_.erase(split, timed_.end());
        }
        if (due.empty()) return;
        std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto& t : due) t.action();
    }
}

void SdkWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == thread_.get_id()) return;   // from its own task: would wait for itself
    idle_.wait(lock, [this] { return stopping_ || (tasks_.empty() && !busy_); });
}

// The dropped queues are declared outside the locked block, so objects captured by their functions
// are destroyed after the mutex is released.
void SdkWorker::Stop() {
    std::deque<std::function<void()>> droppedTasks;
    std::vector<Timed> droppedActions;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        droppedTasks.swap(tasks_);
        droppedActions.swap(timed_);
    }
    wake_.notify_all();
    idle_.notify_all();
    // A task may call Stop on its own worker, and a thread cannot join itself.
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
}

size_t SdkWorker::pendingActions() const {
    std::lock_guard lock(mutex_);
    return timed_.size();
}

void SdkWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) break;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // Covers the time when the queue is empty but its last task still runs; WaitIdle would
        // otherwise return too early.
        busy_ = true;
        lock.unlock();
        task();
        task = nullptr;   // captured objects die on this thread, outside the lock
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}
