#pragma once
// Turns the solid colliders of NavMeshSource objects into the triangles a mesh is built from.
#include <vector>

#include "engine/nav/NavMeshInput.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"

class NavMeshGeometry {
public:
    // Every source the surfaces collect, each once, in scene order.
    static void Collect(const std::vector<NavMeshSurface*>& surfaces, NavMeshInput& out);
    // One collider's shape in world space; its faces wound so that (b - a) × (c - a) points outwards.
    static void AddCollider(const Collider& c, uint8_t area, NavMeshInput& out);
};
