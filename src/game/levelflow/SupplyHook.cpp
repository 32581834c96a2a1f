/*
 * Polls the hung pickup each physics step and starts the restock clock at the first step that
 * finds it gone.
 */
#include "game/levelflow/SupplyHook.h"

#include "platform/Time.h"

void SupplyHook::Start() {
    if (!pickup) {
        Debug::LogWarning("SupplyHook on \"" + gameObject().Path() + "\": field \"pickup\" names no template; nothing hangs here");
        return;
    }
    Hang();
}

GameObject* SupplyHook::Hung() const {
    GameObject* g = hung_.Get();
    return g && !g->IsDestroyed() ? g : nullptr;
}

void SupplyHook::FixedUpdate() {
    if (!pickup || Hung()) return;
    if (takenAt_ < 0) takenAt_ = Time::time;
    // Half a step of tolerance absorbs rounding: with 0.02 s steps, a 30 s wait passes from 29.99
    // s.
    if (Time::time - takenAt_ >= restockAfter - Time::fixedDeltaTime / 2) Hang();
}

void SupplyHook::Hang() {
    hung_ = Instantiate(*pickup, transform().position(), transform().rotation());
    takenAt_ = -1;
    ++hungTimes;
}
