/*
 * Passes component calls on to the current Engine and its routine scheduler. No routine or delayed
 * call is stored here; the scheduler is asked for them by the component's handle. The routine and
 * invoke calls need a current engine, while SetEnabled also works without one.
 */
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

Component::~Component() = default;

const TypeInfo& Component::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Component";
        t.isComponent = true;
        return t;
    }();
    return info;
}

const TypeInfo& Component::GetType() const { return StaticType(); }

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

// The engine hears only of real changes, and only after the flag is stored, so code it runs in
// response reads the new value.
void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (Engine::HasCurrent()) Engine::Current().ComponentEnabledChanged(*this, value);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Current().routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::Current().routines().StopAll(GetHandle()); }

void Component::Invoke(std::string_view method, float delay) {
    // A repeat rate of -1 marks a call that happens once.
    Engine::Current().routines().AddInvoke(*this, method, delay, -1);
}

void Component::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    Engine::Current().routines().AddInvoke(*this, method, delay, repeatRate);
}

// Passing no method name cancels the delayed calls of all methods.
void Component::CancelInvoke() { Engine::Current().routines().CancelInvokes(GetHandle(), {}); }

void Component::CancelInvoke(std::string_view method) {
    Engine::Current().routines().CancelInvokes(GetHandle(), method);
}

bool Component::IsInvoking(std::string_view method) const {
    return Engine::Current().routines().IsInvoking(GetHandle(), method);
}
