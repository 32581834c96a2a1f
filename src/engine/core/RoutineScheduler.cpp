#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Engine.h"

namespace {
RoutineScheduler* Scheduler() { return &Engine::Current().routines(); }
double Now(WaitKind k) {
    Engine& e = Engine::Current();
    return k == WaitKind::Realtime ? e.realTime() : e.gameTime();
}
// A wait begun between two frames belongs to the frame about to run, so NextFrame resumes in it.
int64_t WaitFrame() { return Engine::Current().inFrame() ? Time::frameCount : Time::frameCount - 1; }
} // namespace

void Routine::promise_type::unhandled_exception() {
    // Game logic throws nothing; an escaping exception is a programming error.
    Debug::LogError("a routine threw an exception");
    std::abort();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& p = h.promise();
    p.kind = kind;
    p.frame = WaitFrame();
    p.until = std::move(until);
    if (kind == WaitKind::Seconds || kind == WaitKind::Realtime) p.resumeAt = Now(kind) + value;
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto child = Release();
    auto& p = parent.promise();
    uint32_t id = Scheduler()->StartChild(child, p);
    // Stopped while the child ran (its object switched off, say): suspend so it can be dropped.
    if (!Scheduler()->IsRunning(p.id)) return true;
    if (!Scheduler()->IsRunning(id)) return false;   // it ended at once: carry on without waiting
    p.kind = WaitKind::Child;
    p.child = id;
    p.frame = WaitFrame();
    return true;
}

bool IsRoutineRunning(RoutineHandle h) { return Engine::HasCurrent() && Scheduler()->IsRunning(h.id); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& e : entries)
        if (e.handle) e.handle.destroy();
    invokes_.clear();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint32_t id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint32_t v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(uint32_t id) const {
    return const_cast<RoutineScheduler*>(this)->Find(id);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy() || owner.IsDestroyed()) {
        Debug::LogWarning("a routine cannot start on " + owner.gameObject().Path() + ": the object is inactive");
        h.destroy();
        return {};
    }
    uint32_t id = nextId_++;
    h.promise().id = id;
    h.promise().owner = owner.GetHandle();
    entries_.push_back({id, owner.GetHandle(), h});
    Run(entries_.size() - 1);   // at once, up to the first wait
    if (depth_ == 0) Compact();
    return {id};
}

uint32_t RoutineScheduler::StartChild(Routine::Handle_t child, Routine::promise_type& parent) {
    uint32_t id = nextId_++;
    child.promise().id = id;
    child.promise().owner = parent.owner;
    entries_.push_back({id, parent.owner, child, parent.id});
    Run(entries_.size() - 1);
    return id;
}

// Resumes the routine at `index` until its next wait or its end.
void RoutineScheduler::Run(size_t index) {
    Routine::Handle_t h = entries_[index].handle;
    entries_[index].running = true;
    h.promise().kind = WaitKind::None;
    ++depth_;
    h.resume();
    --depth_;
    Entry& e = entries_[index];   // the list may have grown meanwhile
    e.running = false;
    bool ended = h.done();
    uint32_t id = e.id, parent = e.parent;
    if (ended || e.dead) {
        e.dead = true;
        anyDead_ = true;
        e.handle = {};
        h.destroy();
    } else {
        e.kind = h.promise().kind;
    }
    // A routine waiting on this one goes on at once, not a frame later.
    if (ended && parent) ResumeParent(parent, id);
}

void RoutineScheduler::ResumeParent(uint32_t parentId, uint32_t childId) {
    Entry* p = Find(parentId);
    if (!p || p->dead || p->running) return;   // running: it started the child and sees the end itself
    auto& promise = p->handle.promise();
    if (promise.kind != WaitKind::Child || promise.child != childId) return;
    size_t index = static_cast<size_t>(p - entries_.data());
    if (!Object::Resolve(p->owner)) {
        Finish(index);
        return;
    }
    Run(index);
}

void RoutineScheduler::Finish(size_t index) {
    Entry& e = entries_[index];
    if (e.dead) return;
    e.dead = true;
    anyDead_ = true;
    if (e.running) return;   // Run drops it when it suspends
    Routine::Handle_t h = e.handle;
    uint32_t child = h.promise().kind == WaitKind::Child ? h.promise().child : 0;
    e.handle = {};
    h.destroy();
    // A routine stopped while it awaits another stops that one too.
    if (child)
        if (Entry* c = Find(child)) Finish(static_cast<size_t>(c - entries_.data()));
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (Entry* e = Find(h.id)) Finish(static_cast<size_t>(e - entries_.data()));
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(Handle owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].owner == owner && !entries_[i].dead) Finish(i);
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(uint32_t id) const {
    if (id == 0) return false;
    const Entry* e = Find(id);
    return e && !e->dead;
}

bool RoutineScheduler::HasRoutines(Handle owner) const {
    for (const Entry& e : entries_)
        if (!e.dead && e.owner == owner) return true;
    return false;
}

int RoutineScheduler::liveCount() const {
    int n = 0;
    for (auto& e : entries_) n += e.dead ? 0 : 1;
    return n;
}

bool RoutineScheduler::Ready(const Entry& e, Point point) const {
    if (point == Point::Fixed) return e.kind == WaitKind::FixedStep;
    if (point == Point::End) return e.kind == WaitKind::EndOfFrame;
    auto& p = e.handle.promise();
    switch (e.kind) {
        case WaitKind::NextFrame: return Time::frameCount > p.frame;
        case WaitKind::Seconds:
        case WaitKind::Realtime:
            return Time::frameCount > p.frame && Now(p.kind) >= p.resumeAt - Engine::kTimeTolerance;
        case WaitKind::Until: return p.until && p.until();
        case WaitKind::Child: return !IsRunning(p.child);   // stopped rather than ended
        default: return false;
    }
}

void RoutineScheduler::RunPass(Point point) {
    ++depth_;
    // Only routines waiting before this point resume; waits begun during the pass wait for the next.
    std::vector<size_t> ready;
    ready.swap(ready_);
    ready.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].dead && !entries_[i].running && Ready(entries_[i], point)) ready.push_back(i);
    for (size_t i : ready) {
        Entry& e = entries_[i];
        if (e.dead || e.running) continue;   // stopped by one resumed before it
        // The owner may have gone between the check and now.
        if (!Object::Resolve(e.owner)) Finish(i);
        else Run(i);
    }
    ready.swap(ready_);
    --depth_;
}

void RoutineScheduler::AfterFixedUpdate() {
    RunPass(Point::Fixed);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::AfterUpdate() {
    RunPass(Point::Frame);
    ++depth_;   // an invoked method may start or stop routines: no compaction under RunInvokes
    RunInvokes();
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::AtEndOfFrame() {
    RunPass(Point::End);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (anyDead_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    anyDead_ = false;
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

void RoutineScheduler::AddInvoke(Component& owner, std::string_view method, float delay, float repeatRate) {
    if (!owner.GetType().FindMethod(method)) {
        Debug::LogError("Invoke: " + owner.GetType().name + " has no method \"" + std::string(method) +
                        "\" callable by name (list it with GS_METHODS)");
        return;
    }
    invokes_.push_back({owner.GetHandle(), std::string(method), Engine::Current().gameTime() + delay, repeatRate});
}

void RoutineScheduler::CancelInvokes(Handle owner, std::string_view method) {
    for (auto& i : invokes_)
        if (i.owner == owner && (method.empty() || i.method == method)) i.dead = true;
}

bool RoutineScheduler::IsInvoking(Handle owner, std::string_view method) const {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == owner && (method.empty() || i.method == method)) return true;
    return false;
}

void RoutineScheduler::RunInvokes() {
    double now = Engine::Current().gameTime() + Engine::kTimeTolerance;
    size_t n = invokes_.size();   // calls added by these calls wait for the next frame
    for (size_t k = 0; k < n; ++k) {
        if (invokes_[k].dead || now < invokes_[k].at) continue;
        auto* owner = static_cast<Component*>(Object::Resolve(invokes_[k].owner));
        if (!owner) {
            invokes_[k].dead = true;
            continue;
        }
        std::string method = invokes_[k].method;
        if (invokes_[k].repeatRate > 0) invokes_[k].at += invokes_[k].repeatRate;
        else invokes_[k].dead = true;
        std::string error;
        if (!owner->GetType().CallMethod(owner, method, Json::array(), error)) Debug::LogError("Invoke: " + error);
    }
}
