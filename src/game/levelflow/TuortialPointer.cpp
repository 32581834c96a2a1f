/*
 * Places its rectangle at the target's screen position, scaling the offset to pixels.
 */
#include "game/levelflow/TuortialPointer.h"

void TuortialPointer::LateUpdate() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !target) return;
    const float scale = rt->scaleFactor();
    rt->SetScreenPosition(target->screenPosition() + offset * scale);
}
