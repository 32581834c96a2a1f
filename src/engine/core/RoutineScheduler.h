#pragma once
// Runs the timed routines and delayed calls of every component. Each wait kind is resumed at
// its point of the frame; routines of a deactivated or destroyed object are stopped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Routine.h"

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    // Registers a child routine awaited by `parent` under the same owner and runs it at once.
    uint32_t StartChild(Routine::Handle_t child, Routine::promise_type& parent);
    void Stop(RoutineHandle h);
    void StopAll(Handle owner);
    bool IsRunning(uint32_t id) const;
    int liveCount() const;

    void AddInvoke(Component& owner, std::string_view method, float delay, float repeatRate);
    void CancelInvokes(Handle owner, std::string_view method);   // empty method: all of them
    bool IsInvoking(Handle owner, std::string_view method) const;

    // Frame points.
    void AfterFixedUpdate();     // FixedStep waits
    void AfterUpdate();          // NextFrame, Seconds, Realtime, Until, Child; then delayed calls
    void AtEndOfFrame();         // EndOfFrame waits
    void Clear();

private:
    struct Entry {
        uint32_t id;
        Handle owner;
        Routine::Handle_t handle;
        bool dead = false;
    };
    struct InvokeEntry {
        Handle owner;
        std::string method;
        double at;
        float repeatRate;   // < 0: once
        bool dead = false;
    };
    bool Ready(const Entry& e, bool fixedPoint, bool endPoint) const;
    void Resume(Entry& e);
    void Finish(Entry& e);
    void Compact();
    void RunInvokes();

    std::vector<Entry> entries_;
    std::vector<InvokeEntry> invokes_;
    uint32_t nextId_ = 1;
    int depth_ = 0;   // nesting of resume passes; compaction waits for the outermost
};
