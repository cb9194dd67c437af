// Applying a scene's sky colours.
#include "engine/render/SkyTint.h"

#include "engine/render/RenderSettings.h"

namespace Engine {

DD_COMPONENT(SkyTint) {
    f.Field("skyTop", &SkyTint::_skyTop);
    f.Field("skyHorizon", &SkyTint::_skyHorizon);
    f.Field("ambientSky", &SkyTint::_ambientSky);
    f.Field("ambientGround", &SkyTint::_ambientGround);
}

// The four colours are pushed to the global render settings once per enabling, so a colour changed
// on an already enabled component shows only after it is enabled again.
void SkyTint::OnEnable() {
    RenderSettings::SetSkyTopColor(_skyTop);
    RenderSettings::SetSkyHorizonColor(_skyHorizon);
    RenderSettings::SetAmbientSkyColor(_ambientSky);
    RenderSettings::SetAmbientGroundColor(_ambientGround);
}

}  // namespace Engine
