#pragma once
// The engine side of Device.h: the settings behind reachability, the application identifier and
// opening web addresses, and what tests read back. Process-wide; the app applies its flags
// (--network on|off) once at start, tests call Reset() between cases.
#include <string>
#include <vector>

struct DeviceSettings {
    bool networkReachable = true;                               // what reachability reports (--network on|off)
    std::string applicationIdentifier = "com.graveshift.game";  // the store's package name
    enum class UrlMode {
        Auto,     // record when headless, launch when in a window
        Launch,   // always start `urlOpener`
        Record,   // never launch: keep the address for RecordedUrls()
    };
    UrlMode urlMode = UrlMode::Auto;
    std::string urlOpener = "xdg-open";   // program given the address as its one argument (on PATH)
    std::string platformName = "Linux";   // what Device::platformName() reports
};

class DeviceServices {
public:
    static void Configure(const DeviceSettings& settings);
    static DeviceSettings settings();
    static void SetNetworkReachable(bool reachable);
    // Web addresses recorded instead of opened, oldest first.
    static std::vector<std::string> RecordedUrls();
    static void ClearRecordedUrls();
    // Default settings, no recorded addresses, the system clock.
    static void Reset();
};
