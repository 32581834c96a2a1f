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
    // Whether a routine of `owner` has not ended yet (waiting counts).
    bool HasRoutines(Handle owner) const;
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
        uint32_t parent = 0;    // the routine waiting for this one to end (co_await), 0 for none
        WaitKind kind = WaitKind::None;   // its wait, copied out of the frame so a pass need not touch it
        bool dead = false;
        bool running = false;   // inside resume(): a stop only marks it, its frame goes once it suspends
    };
    struct InvokeEntry {
        Handle owner;
        std::string method;
        double at;
        float repeatRate;   // < 0: once
        bool dead = false;
    };
    enum class Point { Fixed, Frame, End };
    bool Ready(const Entry& e, Point point) const;
    void RunPass(Point point);
    void Run(size_t index);
    void ResumeParent(uint32_t parentId, uint32_t childId);
    void Finish(size_t index);
    Entry* Find(uint32_t id);
    const Entry* Find(uint32_t id) const;
    void Compact();
    void RunInvokes();

    // Sorted by id: ids only grow and entries are appended, and compaction keeps the order, so
    // a lookup by id is a binary search. Entries are only removed at depth 0, so their indices
    // hold during a pass.
    std::vector<Entry> entries_;
    std::vector<InvokeEntry> invokes_;
    std::vector<size_t> ready_;   // a pass's working list, kept to avoid reallocating
    uint32_t nextId_ = 1;
    bool anyDead_ = false;   // something to compact
    int depth_ = 0;   // nesting of resume passes; compaction waits for the outermost
};
