#include <algorithm>

#include "platform/Render.h"

namespace {
std::vector<QualityLevel> DefaultLevels() {
    // A phone's screen has two or three times the pixels of 1280x720 in the same few inches: the
    // lower levels draw the world at no more than 720 lines there (a software rasteriser and a
    // phone's GPU pay per pixel), the UI stays sharp.
    QualityLevel low{"Low", 0.75f, ShadowQuality::None, 512, 150, 70, 2, false, 720};
    QualityLevel medium{"Medium", 1.0f, ShadowQuality::Blob, 1024, 400, 120, 4, false, 720};
    QualityLevel high{"High", 1.0f, ShadowQuality::ShadowMap, 1024, 1000, 200, 8, true, 0};
    return {low, medium, high};
}
struct State {
    std::vector<QualityLevel> levels = DefaultLevels();
    std::vector<std::string> names;
    int index = QualitySettings::kDefaultLevel;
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

float QualityLevel::SceneScale(int screenHeight) const {
    float scale = resolutionScale;
    if (maxSceneHeight > 0 && screenHeight > maxSceneHeight)
        scale = std::min(scale, static_cast<float>(maxSceneHeight) / static_cast<float>(screenHeight));
    return scale;
}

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
        l.resolutionScale = std::clamp(l.resolutionScale, 0.25f, 1.0f);
        l.shadowMapSize = std::clamp(l.shadowMapSize, 256, 4096);
        l.particleBudget = std::max(0, l.particleBudget);
        l.drawDistance = std::max(1.0f, l.drawDistance);
        l.pixelLightCount = std::clamp(l.pixelLightCount, 0, 8);
        if (l.maxSceneHeight != 0) l.maxSceneHeight = std::clamp(l.maxSceneHeight, 240, 4320);
    }
    S().levels = std::move(levels);
    S().index = std::min(S().index, static_cast<int>(S().levels.size()) - 1);
    S().Names();
}

void QualitySettings::ResetToDefaults() {
    S().levels = DefaultLevels();
    S().index = kDefaultLevel;
    S().Names();
}
