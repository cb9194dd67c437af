// A scene's own sky: while enabled, the sky gradient behind everything and the ambient light
// from the sky and the ground take this component's colours (a level carries one, so each
// level has its own weather).
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class SkyTint : public Component {
public:
    const Color& skyTop() const { return _skyTop; }
    const Color& skyHorizon() const { return _skyHorizon; }

protected:
    void OnEnable() override;

private:
    Color _skyTop{0.30f, 0.58f, 0.92f, 1.f};
    Color _skyHorizon{0.72f, 0.87f, 0.98f, 1.f};
    Color _ambientSky{0.56f, 0.62f, 0.74f, 1.f};
    Color _ambientGround{0.40f, 0.37f, 0.35f, 1.f};
    DD_FIELDS(SkyTint)
};

}  // namespace Engine
