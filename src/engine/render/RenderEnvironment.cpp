/*
 * Copies the component's ambient, fog and sky values into the global RenderSettings each time it
 * is enabled, so the one enabled last decides the look.
 */
#include <algorithm>

#include "platform/Render.h"

void RenderEnvironment::OnEnable() {
    RenderSettings::ambientIntensity = std::max(0.0f, ambientIntensity);
    RenderSettings::reflectionIntensity = std::clamp(reflectionIntensity, 0.0f, 1.0f);
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    // The lit shader takes 1 / (end - start), so the span must stay above zero: start 20 with end
    // 10 is used as 20 to 21, and the component's own field is left as it was.
    if (fogEndDistance <= fogStartDistance) {
        Debug::LogWarning("RenderEnvironment on " + gameObject().Path() + ": fogEndDistance " +
                          std::to_string(fogEndDistance) + " must be beyond fogStartDistance " +
                          std::to_string(fogStartDistance) + "; using start + 1");
        RenderSettings::fogEndDistance = fogStartDistance + 1;
    } else {
        RenderSettings::fogEndDistance = fogEndDistance;
    }
    RenderSettings::skyZenithColor = skyZenithColor;
    RenderSettings::skyHorizonColor = skyHorizonColor;
    RenderSettings::skyGroundColor = skyGroundColor;
}
