// The static mesh queries, the path record and the build settings' checks.
#include <cmath>

#include "engine/nav/NavigationService.h"

// The three queries here forward to the navigation service. Without one they fail and reset their
// output, so a caller reusing a hit or path does not read an old result.
bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    auto* nav = NavigationService::Instance();
    if (!nav) {
        hit = NavMeshHit{};
        return false;
    }
    return nav->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask, NavMeshPath& path) {
    auto* nav = NavigationService::Instance();
    if (!nav) {
        path.ClearCorners();
        return false;
    }
    return nav->CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

// Returns false without a service too, so false alone does not prove that the line is clear.
bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit, int areaMask) {
    auto* nav = NavigationService::Instance();
    if (!nav) {
        hit = NavMeshHit{};
        return false;
    }
    return nav->Raycast(sourcePosition, targetPosition, hit, areaMask);
}

bool NavMesh::IsAvailable() {
    auto* nav = NavigationService::Instance();
    return nav && nav->available();
}

// Copies as many corners as fit and returns that number; with 5 corners and room for 3, the first
// 3 are copied and the rest are left out.
int NavMeshPath::GetCornersNonAlloc(std::span<Vector3> results) const {
    size_t n = std::min(results.size(), corners.size());
    std::copy_n(corners.begin(), n, results.begin());
    return static_cast<int>(n);
}

// Sums the straight segments between corners; with no corner or just one the loop does not run and
// the length is 0.
float NavMeshPath::Length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
    return d;
}

// Replaces each bad value by its default and returns one message per replacement, so an empty list
// means nothing changed.
std::vector<std::string> NavMeshBuildSettings::Validate() {
    std::vector<std::string> problems;
    const NavMeshBuildSettings defaults;
    // Takes the field by reference, so a failed rule overwrites the member itself; the message is
    // built first, while the bad value is still there.
    auto check = [&](const char* name, auto& value, auto defaultValue, bool ok, const char* rule) {
        if (ok) return;
        problems.push_back(std::string(name) + "\": " + rule + ", got " + std::to_string(value) + "; using " +
                           std::to_string(defaultValue));
        value = defaultValue;
    };
    // Infinity would pass a check with no upper limit, such as the one for minRegionArea, so
    // finiteness is tested separately.
    auto finite = [](float v) { return std::isfinite(v); };
    check("agentRadius", agentRadius, defaults.agentRadius, finite(agentRadius) && agentRadius >= 0 && agentRadius <= 10,
          "must be 0 to 10 m");
    check("agentHeight", agentHeight, defaults.agentHeight, finite(agentHeight) && agentHeight > 0 && agentHeight <= 20,
          "must be above 0 and at most 20 m");
    check("agentMaxClimb", agentMaxClimb, defaults.agentMaxClimb, finite(agentMaxClimb) && agentMaxClimb >= 0 && agentMaxClimb <= 10,
          "must be 0 to 10 m");
    check("agentMaxSlope", agentMaxSlope, defaults.agentMaxSlope, finite(agentMaxSlope) && agentMaxSlope >= 0 && agentMaxSlope <= 89,
          "must be 0 to 89 degrees");
    // The lower limits also keep cellSize and cellHeight from being zero, since NavMeshBuilder
    // divides by both.
    check("cellSize", cellSize, defaults.cellSize, finite(cellSize) && cellSize >= 0.05f && cellSize <= 2, "must be 0.05 to 2 m");
    check("cellHeight", cellHeight, defaults.cellHeight, finite(cellHeight) && cellHeight >= 0.02f && cellHeight <= 1,
          "must be 0.02 to 1 m");
    check("minRegionArea", minRegionArea, defaults.minRegionArea, finite(minRegionArea) && minRegionArea >= 0,
          "must be 0 or more m²");
    check("maxAgents", maxAgents, defaults.maxAgents, maxAgents >= 1 && maxAgents <= 1024, "must be 1 to 1024");
    return problems;
}
