#pragma once
// Starts the analytics service when the game starts: asks it to check and fix its dependencies,
// and keeps its default app instance once the answer says it is available. Without analytics
// the game runs on.
#include <memory>

#include "platform/Analytics.h"
#include "platform/Scene.h"

class BeaconSetup : public Behaviour {
public:
    std::shared_ptr<AnalyticsApp> app;   // the retained default instance; none until the check says Available

    void Start() override;
    void OnDependenciesChecked(DependencyStatus status);   // game thread

    GS_FIELDS(BeaconSetup)
};
