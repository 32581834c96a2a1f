/*
 * Holds the global ambient, fog and sky values that RenderEnvironment overwrites when enabled.
 * Reset puts them back to the field defaults of a fresh RenderEnvironment, and the render service
 * calls it as it starts.
 */
#include "platform/Render.h"

// A warm dusk: the look every scene starts from until its RenderEnvironment says otherwise.
float RenderSettings::ambientIntensity = 1;
float RenderSettings::reflectionIntensity = 1;
Color RenderSettings::ambientSkyColor{0.45f, 0.5f, 0.62f, 1};
Color RenderSettings::ambientGroundColor{0.22f, 0.18f, 0.16f, 1};
bool RenderSettings::fog = true;
// The same colour as skyHorizonColor, so fully fogged surfaces fade into the base colour of the
// horizon.
Color RenderSettings::fogColor{0.55f, 0.5f, 0.55f, 1};
// Fog grows linearly from here to fogEndDistance: with 15 and 80, a surface 47.5 away is half
// fogged.
float RenderSettings::fogStartDistance = 15;
float RenderSettings::fogEndDistance = 80;
Color RenderSettings::skyZenithColor{0.18f, 0.22f, 0.4f, 1};
Color RenderSettings::skyHorizonColor{0.55f, 0.5f, 0.55f, 1};
Color RenderSettings::skyGroundColor{0.2f, 0.18f, 0.18f, 1};

// Reads only the component's fields; the range checks of its OnEnable are not applied here.
void RenderSettings::Reset() {
    RenderEnvironment defaults;   // one place for the default look
    ambientIntensity = defaults.ambientIntensity;
    reflectionIntensity = defaults.reflectionIntensity;
    ambientSkyColor = defaults.ambientSkyColor;
    ambientGroundColor = defaults.ambientGroundColor;
    fog = defaults.fog;
    fogColor = defaults.fogColor;
    fogStartDistance = defaults.fogStartDistance;
    fogEndDistance = defaults.fogEndDistance;
    skyZenithColor = defaults.skyZenithColor;
    skyHorizonColor = defaults.skyHorizonColor;
    skyGroundColor = defaults.skyGroundColor;
}
