#include "game/levelflow/RaiseSpears.h"

#include "platform/Time.h"

void RaiseSpears::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    raiseSpears = true;
    if (parazite) {
        parazite->show = true;
        parazite->gameObject().SetActive(true);
    }
}

void RaiseSpears::FixedUpdate() {
    if (!raiseSpears || !objSpears) return;
    Vector3 p = objSpears->position();
    // The last step may end a little above the stop height.
    if (p.y < positionY) objSpears->SetPosition({p.x, p.y + step * Time::deltaTime, p.z});
}
