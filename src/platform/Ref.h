#pragma once
// Generational handles. Every scene object and component has a Handle (slot + generation,
// zero meaning none); a Ref<T> keeps one and tests false once its target is destroyed.
// Components keep Refs, never raw pointers, across frames.
#include <cstdint>
#include <cstddef>
#include <type_traits>

struct Handle {
    uint32_t slot = 0;        // index into the handle table; 0 is never used
    uint32_t generation = 0;  // bumped each time the slot is freed
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return slot != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle_; }
    // Live until the end of the frame in which it is destroyed.
    bool IsDestroyed() const { return destroyRequested_; }

    static Object* Resolve(Handle h); // nullptr for a stale or empty handle

protected:
    friend class Engine;
    bool destroyRequested_ = false;

private:
    Handle handle_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : h(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}
    Ref(T& target) : h(static_cast<const Object&>(target).GetHandle()) {}
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Ref(const Ref<U>& other) : h(other.handle()) {}

    // Builds a Ref from a handle whose target is known to be a T (used by the loader).
    static Ref FromHandle(Handle handle) {
        Ref r;
        r.h = handle;
        return r;
    }

    T* Get() const { return static_cast<T*>(Object::Resolve(h)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Handle handle() const { return h; }
    Handle& handleRef() { return h; }
    bool operator==(const Ref& o) const { return h == o.h; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    Handle h;
};

// Checked downcast: empty when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}
