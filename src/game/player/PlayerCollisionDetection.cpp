/*
 * On contact with an object tagged "BuildingBlock", gathers the rigid bodies around the player and
 * gives each one small explosion impulse.
 */
#include "game/player/PlayerCollisionDetection.h"

#include <algorithm>
#include <vector>

void PlayerCollisionDetection::OnCollisionEnter(Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("BuildingBlock")) return;
    Vector3 centre = transform().position();
    std::vector<Rigidbody*> bodies;
    // A body with several colliders in the sphere turns up several times; listing it once keeps it
    // from being pushed repeatedly.
    for (Collider* c : Physics::OverlapSphere(centre, GatherRadius))
        if (Rigidbody* rb = c->attachedRigidbody(); rb && std::find(bodies.begin(), bodies.end(), rb) == bodies.end())
            bodies.push_back(rb);
    for (Rigidbody* rb : bodies) rb->AddExplosionForce(PushForce, centre, PushRadius, PushUpwards, ForceMode::Impulse);
}
