#include "game/levelflow/BushTimeLife.h"

#include "platform/Time.h"

namespace {
// Step lengths arrive as floats, so 500 × 0.02 sums to a little under 10; this close counts as
// the end of the lifetime [s].
constexpr float kTimeTolerance = 1e-4f;
} // namespace

void BushTimeLife::Start() { timer = 0; }

void BushTimeLife::Update() {
    timer += Time::fixedDeltaTime;
    if (timer >= timeLife - kTimeTolerance) Destroy(&gameObject());
}
