#pragma once
// Class-level events. Listeners join in OnEnable, leave in OnDisable, and are called
// synchronously in joining order. A listener that joins or leaves while the event is being
// raised takes effect from the next raise.
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// Raising allocates nothing: listeners that join during a raise wait in a side list, and ones
// that leave are only marked, until the outermost raise ends.
template <class... Args>
class Event {
public:
    template <class T>
    void AddListener(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.owner = owner;
        e.key = KeyOf(method);
        e.call = [owner, method](Args... args) { (owner->*method)(args...); };
        Add(std::move(e));
    }
    template <class T>
    void RemoveListener(T* owner, void (T::*method)(Args...)) {
        auto key = KeyOf(method);
        Remove([&](const Entry& e) { return e.owner == owner && e.key == key; });
    }
    // A free listener; returns a token for RemoveListener(token).
    int AddListener(std::function<void(Args...)> fn) {
        Entry e;
        e.token = ++lastToken;
        e.call = std::move(fn);
        int token = e.token;
        Add(std::move(e));
        return token;
    }
    void RemoveListener(int token) {
        Remove([&](const Entry& e) { return e.token == token; });
    }
    void Invoke(Args... args) const {
        auto* self = const_cast<Event*>(this);
        ++self->raising;
        size_t n = entries.size();   // joined during the raise: not called until the next one
        for (size_t i = 0; i < n; ++i) entries[i].call(args...);
        if (--self->raising == 0) self->Settle();
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& e : entries) n += e.removed ? 0 : 1;
        for (auto& e : joining) n += e.removed ? 0 : 1;
        return n;
    }
    void RemoveAllListeners() {
        if (raising) {
            for (auto& e : entries) e.removed = true;
            joining.clear();
        } else {
            entries.clear();
        }
    }

private:
    using Key = std::array<unsigned char, 16>;
    struct Entry {
        const void* owner = nullptr;
        Key key{};
        int token = 0;
        bool removed = false;
        std::function<void(Args...)> call;
    };
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large for a listener key");
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void Add(Entry e) {
        if (raising) joining.push_back(std::move(e));
        else entries.push_back(std::move(e));
    }
    template <class Match>
    void Remove(Match match) {
        // The first live entry that matches, in joining order.
        for (auto* list : {&entries, &joining})
            for (size_t i = 0; i < list->size(); ++i) {
                Entry& e = (*list)[i];
                if (e.removed || !match(e)) continue;
                if (raising) e.removed = true;
                else list->erase(list->begin() + static_cast<long>(i));
                return;
            }
    }
    void Settle() {
        std::erase_if(entries, [](const Entry& e) { return e.removed; });
        for (auto& e : joining)
            if (!e.removed) entries.push_back(std::move(e));
        joining.clear();
    }
    std::vector<Entry> entries;
    std::vector<Entry> joining;
    int lastToken = 0;
    int raising = 0;
};
