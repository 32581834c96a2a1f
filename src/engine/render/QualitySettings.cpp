/*
 * Keeps the quality levels and the index of the one in use in a single function-local state that
 * the accessors reach through S(). Replacing the list first clamps its fields, then pulls the
 * index into range and rebuilds the names, so current() can index without a check. In this code
 * only SetQualityLevel raises changed; SetLevels and ResetToDefaults move the index without
 * telling listeners.
 */
#include <algorithm>

#include "platform/Render.h"

namespace {
std::vector<QualityLevel> DefaultLevels() {
    QualityLevel low{"Low", 0.75f, ShadowQuality::None, 512, 150, 70, 2, false};
    QualityLevel medium{"Medium", 1.0f, ShadowQuality::Blob, 1024, 400, 120, 4, false};
    QualityLevel high{"High", 1.0f, ShadowQuality::ShadowMap, 1024, 1000, 200, 8, true};
    return {low, medium, high};
}
struct State {
    std::vector<QualityLevel> levels = DefaultLevels();
    std::vector<std::string> names;
    int index = QualitySettings::kDefaultLevel;
    // Rebuilds the list from scratch, so it has to run after each change of levels or names()
    // falls out of step with it.
    void Names() {
        names.clear();
        for (auto& l : levels) names.push_back(l.name);
    }
};
State& S() {
    static State s = [] {
        State st;
        st.Names();
        return st;
    }();
    return s;
}
} // namespace

const std::vector<std::string>& QualitySettings::names() { return S().names; }
int QualitySettings::GetQualityLevel() { return S().index; }
const QualityLevel& QualitySettings::current() { return S().levels[static_cast<size_t>(S().index)]; }
const std::vector<QualityLevel>& QualitySettings::levels() { return S().levels; }

void QualitySettings::SetQualityLevel(int index, bool) {
    // Every change applies at the next frame; nothing here is expensive enough to defer.
    if (index < 0 || index >= static_cast<int>(S().levels.size())) {
        Debug::LogWarning("QualitySettings: no quality level " + std::to_string(index) + " (there are " +
                          std::to_string(S().levels.size()) + "); keeping level " + std::to_string(S().index));
        return;
    }
    // Listeners hear only of real changes; asking for the level already in use ends here.
    if (S().index == index) return;
    S().index = index;
    changed.Invoke(index);
}

Event<int> QualitySettings::changed;

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    if (levels.empty()) {
        Debug::LogWarning("QualitySettings: an empty list of quality levels was ignored");
        return;
    }
    for (auto& l : levels) {
        // Out-of-range values are pulled in rather than refused: a resolutionScale of 1.5 becomes
        // 1, a shadowMapSize of 100 becomes 256.
        l.resolutionScale = std::clamp(l.resolutionScale, 0.25f, 1.0f);
        l.shadowMapSize = std::clamp(l.shadowMapSize, 256, 4096);
        l.particleBudget = std::max(0, l.particleBudget);
        l.drawDistance = std::max(1.0f, l.drawDistance);
        l.pixelLightCount = std::clamp(l.pixelLightCount, 0, 8);
    }
    S().levels = std::move(levels);
    // The list is never empty here, so the result is a valid index: with index 2 and two new
    // levels, min(2, 1) gives 1.
    S().index = std::min(S().index, static_cast<int>(S().levels.size()) - 1);
    S().Names();
}

void QualitySettings::ResetToDefaults() {
    S().levels = DefaultLevels();
    S().index = kDefaultLevel;
    S().Names();
}
