#include "game/enemies/SliderBarFill.h"

void SliderBarFill::LateUpdate() {
    if (!slider) return;
    float n = slider->normalizedValue();
    Vector3 s = transform().localScale();
    if (s.x == n) return;   // unchanged: leave the transform (and whoever watches it) alone
    // The left end stays put; an empty bar is hidden by a zero scale.
    Vector3 p = transform().localPosition();
    transform().SetLocalScale({n, s.y, s.z});
    transform().SetLocalPosition({-width * (1 - n) / 2, p.y, p.z});
}
