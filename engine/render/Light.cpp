// Directional light registration.
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

Vector3 Light::direction() const {
    return transform()->forward();
}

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
