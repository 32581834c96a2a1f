#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Engine.h"

namespace {
RoutineScheduler* Scheduler() { return &Engine::Current().routines(); }
double Now(WaitKind k) { return k == WaitKind::Realtime ? Time::unscaledTime : Time::time; }
} // namespace

void Routine::promise_type::unhandled_exception() {
    // Game logic throws nothing; an escaping exception is a programming error.
    Debug::LogError("a routine threw an exception");
    std::abort();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& p = h.promise();
    p.kind = kind;
    p.frame = Time::frameCount;
    p.until = std::move(until);
    if (kind == WaitKind::Seconds) p.resumeAt = static_cast<double>(Time::time) + value;
    else if (kind == WaitKind::Realtime) p.resumeAt = static_cast<double>(Time::unscaledTime) + value;
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    auto child = Release();
    uint32_t id = Scheduler()->StartChild(child, parent.promise());
    if (!Scheduler()->IsRunning(id)) return false;   // it ended at once: carry on without waiting
    auto& p = parent.promise();
    p.kind = WaitKind::Child;
    p.child = id;
    p.frame = Time::frameCount;
    return true;
}

bool IsRoutineRunning(RoutineHandle h) { return Engine::HasCurrent() && Scheduler()->IsRunning(h.id); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
    invokes_.clear();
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
    // Run at once up to the first wait. entries_ may grow meanwhile, so look it up again.
    ++depth_;
    h.resume();
    --depth_;
    for (auto& e : entries_)
        if (e.id == id && h.done()) Finish(e);
    if (depth_ == 0) Compact();
    return {id};
}

uint32_t RoutineScheduler::StartChild(Routine::Handle_t child, Routine::promise_type& parent) {
    uint32_t id = nextId_++;
    child.promise().id = id;
    child.promise().owner = parent.owner;
    entries_.push_back({id, parent.owner, child});
    ++depth_;
    child.resume();
    --depth_;
    if (child.done())
        for (auto& e : entries_)
            if (e.id == id) Finish(e);
    return id;
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    if (e.handle) e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::Stop(RoutineHandle h) {
    for (auto& e : entries_)
        if (e.id == h.id && !e.dead) Finish(e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(Handle owner) {
    for (auto& e : entries_)
        if (e.owner == owner && !e.dead) Finish(e);
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(uint32_t id) const {
    if (id == 0) return false;
    for (auto& e : entries_)
        if (e.id == id) return !e.dead;
    return false;
}

int RoutineScheduler::liveCount() const {
    int n = 0;
    for (auto& e : entries_) n += e.dead ? 0 : 1;
    return n;
}

bool RoutineScheduler::Ready(const Entry& e, bool fixedPoint, bool endPoint) const {
    auto& p = e.handle.promise();
    if (fixedPoint) return p.kind == WaitKind::FixedStep;
    if (endPoint) return p.kind == WaitKind::EndOfFrame;
    switch (p.kind) {
        case WaitKind::NextFrame: return Time::frameCount > p.frame;
        case WaitKind::Seconds:
        case WaitKind::Realtime: return Time::frameCount > p.frame && Now(p.kind) >= p.resumeAt - 1e-9;
        case WaitKind::Until: return p.until && p.until();
        case WaitKind::Child: return !IsRunning(p.child);
        default: return false;
    }
}

void RoutineScheduler::Resume(Entry& e) {
    // The owner may have gone between the check and now.
    if (!Object::Resolve(e.owner)) {
        Finish(e);
        return;
    }
    auto h = e.handle;
    auto id = e.id;
    h.promise().kind = WaitKind::None;
    h.resume();
    if (h.done())
        for (auto& x : entries_)
            if (x.id == id) Finish(x);
}

static void RunPass(std::vector<uint32_t>& ids, auto&& lookup, auto&& body) {
    for (auto id : ids)
        if (auto* e = lookup(id)) body(*e);
}

void RoutineScheduler::AfterFixedUpdate() {
    ++depth_;
    // Only routines waiting before this point resume; new waits wait for the next step.
    std::vector<uint32_t> ready;
    for (auto& e : entries_)
        if (!e.dead && Ready(e, true, false)) ready.push_back(e.id);
    auto lookup = [this](uint32_t id) -> Entry* {
        for (auto& e : entries_)
            if (e.id == id && !e.dead) return &e;
        return nullptr;
    };
    RunPass(ready, lookup, [this](Entry& e) { Resume(e); });
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::AfterUpdate() {
    ++depth_;
    std::vector<uint32_t> ready;
    for (auto& e : entries_)
        if (!e.dead && Ready(e, false, false)) ready.push_back(e.id);
    auto lookup = [this](uint32_t id) -> Entry* {
        for (auto& e : entries_)
            if (e.id == id && !e.dead) return &e;
        return nullptr;
    };
    RunPass(ready, lookup, [this](Entry& e) { Resume(e); });
    --depth_;
    RunInvokes();
    if (depth_ == 0) Compact();
}

void RoutineScheduler::AtEndOfFrame() {
    ++depth_;
    std::vector<uint32_t> ready;
    for (auto& e : entries_)
        if (!e.dead && Ready(e, false, true)) ready.push_back(e.id);
    auto lookup = [this](uint32_t id) -> Entry* {
        for (auto& e : entries_)
            if (e.id == id && !e.dead) return &e;
        return nullptr;
    };
    RunPass(ready, lookup, [this](Entry& e) { Resume(e); });
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

void RoutineScheduler::AddInvoke(Component& owner, std::string_view method, float delay, float repeatRate) {
    if (!owner.GetType().FindMethod(method)) {
        Debug::LogError("Invoke: " + owner.GetType().name + " has no method \"" + std::string(method) +
                        "\" callable by name (list it with GS_METHODS)");
        return;
    }
    invokes_.push_back({owner.GetHandle(), std::string(method), static_cast<double>(Time::time) + delay, repeatRate});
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
    size_t n = invokes_.size();
    for (size_t k = 0; k < n; ++k) {
        if (invokes_[k].dead || Time::time + 1e-9 < invokes_[k].at) continue;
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
