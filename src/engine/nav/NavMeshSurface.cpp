/*
 * Keeps the nav service's list of surfaces in step with this component's enabled state; both hooks
 * only mark the mesh stale, BuildNavMesh rebuilds it at once.
 */
#include "engine/nav/NavigationService.h"

void NavMeshSurface::OnEnable() {
    if (auto* nav = NavigationService::Instance()) nav->AddSurface(*this);
    else Debug::LogWarning("the nav service is not running: NavMeshSurface on \"" + gameObject().Path() + "\" builds nothing");
}

void NavMeshSurface::OnDisable() {
    if (auto* nav = NavigationService::Instance()) nav->RemoveSurface(*this);
}

void NavMeshSurface::BuildNavMesh() {
    if (auto* nav = NavigationService::Instance()) nav->BuildNow();
}
