#pragma once
// Class-level events. Listeners join in OnEnable, leave in OnDisable, and are called
// synchronously in joining order. A listener that joins or leaves while the event is being
// raised takes effect from the next raise.
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Event {
public:
    template <class T>
    void AddListener(T* owner, void (T::*method)(Args...)) {
        Entry e;
        e.owner = owner;
        e.key = KeyOf(method);
        e.call = [owner, method](Args... args) { (owner->*method)(args...); };
        entries.push_back(std::move(e));
    }
    template <class T>
    void RemoveListener(T* owner, void (T::*method)(Args...)) {
        auto key = KeyOf(method);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].owner == owner && entries[i].key == key) {
                entries.erase(entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    // A free listener; returns a token for RemoveListener(token).
    int AddListener(std::function<void(Args...)> fn) {
        Entry e;
        e.token = ++lastToken;
        e.call = std::move(fn);
        entries.push_back(std::move(e));
        return e.token;
    }
    void RemoveListener(int token) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].token == token) {
                entries.erase(entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void Invoke(Args... args) const {
        if (entries.empty()) return;
        auto snapshot = entries;
        for (auto& e : snapshot) e.call(args...);
    }
    int ListenerCount() const { return static_cast<int>(entries.size()); }
    void RemoveAllListeners() { entries.clear(); }

private:
    using Key = std::array<unsigned char, 16>;
    struct Entry {
        const void* owner = nullptr;
        Key key{};
        int token = 0;
        std::function<void(Args...)> call;
    };
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large for a listener key");
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    std::vector<Entry> entries;
    int lastToken = 0;
};
