#include "game/menus/BeaconSetup.h"

#include "platform/Device.h"

void BeaconSetup::Start() {
    Ref<BeaconSetup> self(this);
    // The answer comes on the analytics thread; it is applied on the game thread.
    AnalyticsApp::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        GameThread::PostTo(self, [status](BeaconSetup& b) { b.OnDependenciesChecked(status); });
    });
}

void BeaconSetup::OnDependenciesChecked(DependencyStatus status) {
    if (status == DependencyStatus::Available) {
        app = AnalyticsApp::DefaultInstance();
        return;
    }
    Debug::LogError(std::string("Could not resolve all analytics dependencies: ") + ToString(status));
}
