// The stored level behind the quality seam; the renderer reads it (and listens to `changed`).
#include "platform/Debug.h"
#include "platform/Quality.h"

namespace {
int level = 1;   // the middle level until the settings screen applies the player's choice
}

Event<int> QualitySettings::changed;

int QualitySettings::GetQualityLevel() { return level; }

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Low", "Medium", "High"};
    return n;
}

void QualitySettings::SetQualityLevel(int value) {
    if (value < 0 || value >= static_cast<int>(names().size())) {
        Debug::LogWarning("QualitySettings: no quality level " + std::to_string(value) + " (levels are 0 to " +
                          std::to_string(names().size() - 1) + ")");
        return;
    }
    if (value == level) return;
    level = value;
    changed.Invoke(level);
}
