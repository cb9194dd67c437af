// A directional light (the sun of the scene): colour, intensity and shadows. It shines
// along its transform's forward direction.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type() const { return LightType::Directional; }
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = std::max(i, 0.f); }
    LightShadows shadows() const { return _shadows; }
    void SetShadows(LightShadows s) { _shadows = s; }
    float shadowStrength() const { return _shadowStrength; }  // 0 no darkening, 1 full
    void SetShadowStrength(float s) { _shadowStrength = Math::Clamp01(s); }

    Vector3 direction() const;  // where the light travels (world)

    // The light that lights and shadows the scene: the first enabled one; null if none.
    static Light* main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1.f, 0.96f, 0.9f, 1.f};
    float _intensity = 0.85f;
    LightShadows _shadows = LightShadows::Soft;
    float _shadowStrength = 0.75f;
    DD_FIELDS(Light)
};

}  // namespace Engine
