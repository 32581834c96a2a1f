/*
 * Passes an agent's requests to the navigation service, which does the work. The agent is
 * registered while enabled; without a service the calls do nothing, or return false.
 */
#include "engine/nav/NavigationService.h"

void NavMeshAgent::OnEnable() {
    if (auto* nav = NavigationService::Instance()) nav->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = NavigationService::Instance()) nav->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    auto* nav = NavigationService::Instance();
    if (!nav) {
        // Keeps the target although there is no service to act on it.
        destination_ = target;
        return false;
    }
    return nav->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
    if (auto* nav = NavigationService::Instance()) nav->ResetPath(*this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    auto* nav = NavigationService::Instance();
    return nav && nav->Warp(*this, position);
}
