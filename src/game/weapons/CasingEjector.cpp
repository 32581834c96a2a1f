/*
 * Spawns a casing with the ejection point's position and rotation and gives its rigidbody, if
 * there is one, a single push. When nothing is created, body keeps its earlier value.
 */
#include "game/weapons/CasingEjector.h"

GameObject* CasingEjector::Eject(const Component& owner, const Prefab* casing, Transform* from, Transform* toward,
                                 float deltaForce, Ref<Rigidbody>& body) {
    if (!casing || !from || !toward) {
        Debug::LogError("Casing throw on \"" + owner.gameObject().Path() + "\": newBush, newPositionBuh and movePositionBuh must be set");
        return nullptr;
    }
    GameObject* copy = Instantiate(*casing, from->position(), from->rotation());
    if (!copy) return nullptr;
    body = copy->GetComponent<Rigidbody>();
    // The offset is not normalised, so distance scales the push: points 0.5 apart with a
    // deltaForce of 4 give an impulse of 2.
    if (body) body->AddForce((toward->position() - from->position()) * deltaForce, ForceMode::Impulse);
    return copy;
}
