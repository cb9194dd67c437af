// Directional light registration.
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

DD_ENUM(LightShadows,
        {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});

// These keys tie the serialized names to the private fields directly, so values read through them
// do not pass through the clamping in SetIntensity and SetShadowStrength.
DD_COMPONENT(Light) {
    f.Field("color", &Light::_color);
    f.Field("intensity", &Light::_intensity);
    f.Field("shadows", &Light::_shadows);
    f.Field("shadowStrength", &Light::_shadowStrength);
}

Vector3 Light::direction() const {
    return transform()->forward();
}

// Depends on the order of RenderWorld's list, which OnEnable and OnDisable keep up to date.
Light* Light::main() {
    const auto& all = RenderWorld::lights();
    return all.empty() ? nullptr : all.front();
}

void Light::OnEnable() {
    RenderWorld::Add(this);
}
void Light::OnDisable() {
    RenderWorld::Remove(this);
}

}  // namespace Engine
