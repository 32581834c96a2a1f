#include "game/enemies/ShowParazite.h"

#include "platform/Time.h"

void ShowParazite::FixedUpdate() {
    if (!show || !objParazite || !EndPosition) return;
    Vector3 p = objParazite->position();
    // The last step may end a little above the mark; the next one sees it and stops.
    if (p.y < EndPosition->position().y) objParazite->SetPosition({p.x, p.y + stepY * Time::deltaTime, p.z});
}
