#pragma once
// Collider and body slots of the physics world are reused through a free list, so the indices
// Bullet carries as user indices stay small; a reused slot always starts empty.
#include <memory>
#include <vector>

template <class Slot>
int ClaimPhysicsSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& free) {
    if (free.empty()) {
        slots.push_back(std::make_unique<Slot>());
        return static_cast<int>(slots.size()) - 1;
    }
    int slot = free.back();
    free.pop_back();
    slots[static_cast<size_t>(slot)] = std::make_unique<Slot>();
    return slot;
}

template <class Slot>
void ReleasePhysicsSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& free, int slot) {
    slots[static_cast<size_t>(slot)].reset();
    free.push_back(slot);
}
