// The table behind every Handle: slot -> (object, generation). Slot 0 is never used, so a
// zero handle means "none". Freed slots are reused with a bumped generation, which is what
// makes a stale Ref test false.
#include <cassert>
#include <vector>

#include "platform/Ref.h"

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{1};
    std::vector<uint32_t> freeSlots;
};
Table& table() {
    static Table t;
    return t;
}
} // namespace

Object::Object() {
    auto& t = table();
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot].object = this;
    handle_ = {slot, t.slots[slot].generation};
}

Object::~Object() {
    auto& t = table();
    auto& s = t.slots[handle_.slot];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(handle_.slot);
}

Object* Object::Resolve(Handle h) {
    if (h.slot == 0) return nullptr;
    auto& t = table();
    if (h.slot >= t.slots.size()) return nullptr;
    auto& s = t.slots[h.slot];
    if (s.generation != h.generation) return nullptr;
    return s.object;
}
