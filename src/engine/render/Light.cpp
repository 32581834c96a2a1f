/*
 * Keeps one shared list that lights join when enabled and leave when disabled; Sun returns the
 * first directional light in it, or null.
 */
#include "engine/render/RegistryList.h"
#include "platform/Render.h"

namespace {
RegistryList<Light>& Lights() {
    static RegistryList<Light> list;
    return list;
}
} // namespace

void Light::OnEnable() { Lights().Add(this); }
void Light::OnDisable() { Lights().Remove(this); }
const std::vector<Light*>& Light::All() { return Lights().items(); }

Light* Light::Sun() {
    for (auto* l : Lights().items())
        if (l->lightType == LightType::Directional) return l;
    return nullptr;
}
