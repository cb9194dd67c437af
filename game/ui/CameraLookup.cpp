// Camera lookup by layer.
#include "game/ui/CameraLookup.h"

#include "engine/render/Camera.h"

namespace Dustdash::UI {

// Returns the first camera whose culling mask has the layer's bit set.
Engine::Camera* FindCameraShowingLayer(int layer) {
    // Layer 3 gives 8; masking with 31 keeps the shift in range.
    const int bit = 1 << (layer & 31);
    for (Engine::Camera* camera : Engine::Camera::allCameras())
        if (camera->cullingMask() & bit) return camera;
    return nullptr;
}

}  // namespace Dustdash::UI
