/*
 * Covers the two ways work crosses threads. GameThread queues closures that the engine's
 * dispatcher service runs on the game thread at the start of a step, while SdkWorker runs posted
 * tasks on its own thread and timed actions on whichever thread calls Tick. The tests fix the
 * order of execution, the thread it happens on, and what is dropped once a target, an engine or a
 * worker is gone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/device/SdkWorker.h"
#include "platform/Device.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace {

EngineSettings WithDispatcher() {
    EngineSettings s;
    s.services = {"dispatcher"};
    return s;
}

TEST(GameThread, WorkPostedFromAnotherThreadRunsOnTheGameThreadNextFrameInOrder) {
    Engine engine(WithDispatcher());
    const auto game = std::this_thread::get_id();
    std::vector<int> order;
    std::thread::id ranOn, postedFrom;
    std::thread worker([&] {
        postedFrom = std::this_thread::get_id();
        EXPECT_FALSE(GameThread::IsCurrent());
        // i is captured by value because the closures run long after this loop has ended; the rest
        // is by reference and outlives the step.
        for (int i = 0; i < 3; ++i)
            GameThread::Post([&, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
                EXPECT_TRUE(GameThread::IsCurrent());
            });
    });
    // Joining first means all three posts are queued, and the shared variables can be read here
    // without a race.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs outside the frame";
    engine.Step(0.02f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(postedFrom, game);
    EXPECT_EQ(ranOn, game);
}

TEST(GameThread, RunsBeforeTheFramesUpdatesAndDefersWhatItPosts) {
    struct Watcher : Behaviour {
        std::vector<std::string>* trace;
        void Update() override { trace->push_back("update"); }
    };
    Engine engine(WithDispatcher());
    std::vector<std::string> trace;
    GameObject::Create("W")->AddComponent<Watcher>()->trace = &trace;
    engine.Step(0.02f);
    // Throws away the update from the first step, so the trace starts with the post under test.
    trace.clear();
    GameThread::Post([&] {
        trace.push_back("posted");
        // Posted while the queue is being run, so it waits for the following step instead of
        // extending the current one.
        GameThread::Post([&] { trace.push_back("posted again"); });
    });
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"posted", "update", "posted again", "update"}));
}

TEST(GameThread, WorkForADestroyedTargetIsDropped) {
    Engine engine(WithDispatcher());
    Ref<GameObject> target(GameObject::Create("Target"));
    int runs = 0;
    GameThread::PostTo(target, [&](GameObject&) { ++runs; });
    Destroy(target.Get());
    engine.Step(0.02f);   // destroyed at the end of this frame; the post ran at its start
    EXPECT_EQ(runs, 1);
    // The target is gone by now, so this closure must never be called and the count stays at 1.
    GameThread::PostTo(target, [&](GameObject&) { ++runs; });
    engine.Step(0.02f);
    EXPECT_EQ(runs, 1);
}

TEST(GameThread, NothingIsQueuedWithoutARunningEngine) {
    {
        Engine engine(WithDispatcher());
        GameThread::Post([] {});
        EXPECT_EQ(MainThreadDispatcher::Instance().PendingCount(), 1u);
    }
    EXPECT_EQ(MainThreadDispatcher::Instance().PendingCount(), 0u) << "teardown drops what is left";
    EXPECT_FALSE(GameThread::Post([] {}));
    EXPECT_FALSE(GameThread::IsCurrent());
}

TEST(SdkWorker, TimedActionsRunOnTheCallerWhenDueAndTasksOnTheWorker) {
    SdkWorker w("test");
    std::vector<std::string> trace;
    std::thread::id taskThread;
    w.At(1.0, [&] { trace.push_back("b"); });
    // At takes a point on the worker's clock, not a delay: 0.5 asked for while the 0.5 action runs
    // is already due.
    w.At(0.5, [&] {
        trace.push_back("a");
        w.At(0.5, [&] { trace.push_back("a2"); });   // due at once: same tick
    });
    w.At(1.0, [&] { trace.push_back("c"); });
    w.Tick(0.4);
    EXPECT_TRUE(trace.empty());
    w.Tick(0.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a2"}));
    w.Tick(2.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a2", "b", "c"})) << "same due time: in the order added";
    w.Post([&] { taskThread = std::this_thread::get_id(); });
    // Blocks until the task has finished, which makes reading taskThread on this thread sound.
    w.WaitIdle();
    EXPECT_EQ(taskThread, w.threadId());
    EXPECT_NE(taskThread, std::this_thread::get_id());
    w.Stop();
    bool ran = false;
    w.Post([&] { ran = true; });
    // Due at time 0, so only the stop can keep it from running in the Tick below.
    w.At(0, [&] { ran = true; });
    w.Tick(10);
    w.WaitIdle();
    EXPECT_FALSE(ran) << "a stopped worker drops new work";
}

} // namespace
