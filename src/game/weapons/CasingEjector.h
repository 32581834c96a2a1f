#pragma once
// The casing throw both casing guns share: a copy of the casing at the ejection point, pushed
// toward the throw point.
#include "platform/Physics.h"
#include "platform/Scene.h"

struct CasingEjector {
    // Returns the new casing, or null (with the reason logged) when there is nothing to throw.
    static GameObject* Eject(const Component& owner, const Prefab* casing, Transform* from, Transform* toward,
                             float deltaForce, Ref<Rigidbody>& body);
};
