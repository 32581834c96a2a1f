#pragma once
// Recast's pipeline: level triangles and build settings in, Detour navigation mesh data out (one
// tile covering the level). No state: the same input always gives the same bytes.
#include <string>
#include <vector>

#include "engine/nav/NavMeshInput.h"
#include "platform/Navigation.h"

class NavMeshBuilder {
public:
    // Builds the data for dtNavMesh::init. On failure returns false with `error` saying which
    // step failed and why.
    static bool Build(const NavMeshInput& input, const NavMeshBuildSettings& settings, std::vector<unsigned char>& data,
                      std::string& error);
    // Poly flag of an area: agents and queries filter areas by these bits.
    static unsigned short AreaFlag(int area) { return static_cast<unsigned short>(1u << (area & 15)); }
};
