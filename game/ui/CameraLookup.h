// Finding the camera that shows a layer, for UI that projects world positions to the screen.
#pragma once

namespace Engine {
class Camera;
}

namespace Dustdash::UI {

// The first active camera, in drawing order, whose culling mask includes `layer`; null when
// none does.
Engine::Camera* FindCameraShowingLayer(int layer);

}  // namespace Dustdash::UI
