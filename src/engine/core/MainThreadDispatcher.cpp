#include "engine/core/MainThreadDispatcher.h"

#include <memory>

#include "engine/core/EngineService.h"
#include "platform/Device.h"

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

bool MainThreadDispatcher::Post(std::function<void()> work) {
    if (!work) return false;
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    queue_.push_back(std::move(work));
    return true;
}

int MainThreadDispatcher::RunPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Run outside the lock: the work may post again (it lands in the next frame's batch).
    for (auto& work : batch) work();
    return static_cast<int>(batch.size());
}

bool MainThreadDispatcher::IsGameThread() const {
    std::lock_guard lock(mutex_);
    return open_ && std::this_thread::get_id() == gameThread_;
}

size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThreadDispatcher::Open() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    gameThread_ = std::this_thread::get_id();
    open_ = true;
}

void MainThreadDispatcher::Close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        dropped.swap(queue_);
    }
    // `dropped` dies here, outside the lock: captured objects may post or log as they go.
}

bool MainThreadDispatcher::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// ---------------------------------------------------------------------------------------------
// The platform face for game code.

bool GameThread::Post(std::function<void()> work) { return MainThreadDispatcher::Instance().Post(std::move(work)); }
bool GameThread::IsCurrent() { return MainThreadDispatcher::Instance().IsGameThread(); }

// ---------------------------------------------------------------------------------------------
// The service that runs the queue once per frame.

namespace {
class DispatcherService final : public EngineService {
public:
    DispatcherService() { MainThreadDispatcher::Instance().Open(); }
    ~DispatcherService() override { MainThreadDispatcher::Instance().Close(); }
    const char* Name() const override { return "dispatcher"; }
    void PollInput() override { MainThreadDispatcher::Instance().RunPending(); }
};

// Order 0: first in PollInput, so callbacks that arrived since the last frame are applied
// before this frame's input and updates see the game state.
ServiceRegistrar registrar("dispatcher", 0, [](Engine&, const EngineSettings&) -> std::unique_ptr<EngineService> {
    return std::make_unique<DispatcherService>();
});
} // namespace
