/*
 * Keeps one process-wide set of settings and a list of recorded addresses behind a mutex, and
 * answers the Device calls from it. Getters return copies, so callers use the result without
 * holding the lock. OpenURL checks the address first, then either adds it to the list or starts
 * the opener, depending on the settings.
 */
#include "engine/device/DeviceServices.h"

#include <mutex>

#include "engine/device/DeviceClock.h"
#include "engine/device/UrlLauncher.h"
#include "engine/device/WebAddress.h"
#include "platform/Debug.h"
#include "platform/Device.h"
#include "platform/Time.h"

namespace {
// Reachability is read from the ad networks' threads too, hence the lock.
struct DeviceState {
    std::mutex mutex;
    DeviceSettings settings;
    std::vector<std::string> recorded;
};
DeviceState& State() {
    static DeviceState s;
    return s;
}
} // namespace

void DeviceServices::Configure(const DeviceSettings& settings) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Replaces the whole set of settings; addresses already recorded stay in the list.
    s.settings = settings;
}

DeviceSettings DeviceServices::settings() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.settings;
}

void DeviceServices::SetNetworkReachable(bool reachable) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.settings.networkReachable = reachable;
}

std::vector<std::string> DeviceServices::RecordedUrls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.recorded;
}

void DeviceServices::ClearRecordedUrls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.recorded.clear();
}

void DeviceServices::Reset() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.settings = DeviceSettings{};
        s.recorded.clear();
    }
    // Runs after the block above has released the device lock, so that lock is not held while the
    // clock takes its own.
    DeviceClock::UseSystem();
}

// ---------------------------------------------------------------------------------------------
// Device.h

NetworkReachability Device::internetReachability() {
    // A reachable network is reported as a local area network, whatever the real connection is.
    return DeviceServices::settings().networkReachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                       : NetworkReachability::NotReachable;
}

std::string Device::applicationIdentifier() { return DeviceServices::settings().applicationIdentifier; }
std::string Device::platformName() { return DeviceServices::settings().platformName; }

bool Device::OpenURL(std::string_view url) {
    std::string reason;
    // This check comes before both paths, so recording refuses the same addresses as launching.
    if (!WebAddress::Check(url, reason)) {
        // A refused address may contain control characters, hence the printable form in the log.
        Debug::LogWarning("OpenURL refused \"" + WebAddress::Printable(url) + "\": " + reason);
        return false;
    }
    // Works on a copy, so the lock is not held while the opener starts. settings() locks the same
    // non-recursive mutex and must not be called inside the locked block below.
    DeviceSettings settings = DeviceServices::settings();
    bool record = settings.urlMode == DeviceSettings::UrlMode::Record ||
                  (settings.urlMode == DeviceSettings::UrlMode::Auto && Application::isHeadless);
    if (record) {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.recorded.emplace_back(url);
        Debug::Log("OpenURL (recorded, not opened): " + std::string(url));
        // Recording counts as success, so callers behave as if the address had been opened.
        return true;
    }
    std::string error;
    // Success means that the opener was started, not that a page was shown.
    if (!UrlLauncher::Launch(settings.urlOpener, std::string(url), error)) {
        Debug::LogWarning("OpenURL \"" + std::string(url) + "\": " + error);
        return false;
    }
    Debug::Log("OpenURL: " + std::string(url));
    return true;
}
