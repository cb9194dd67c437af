// Turns a world-space label to face the camera that draws its layer, after every frame's
// updates.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class Camera;
}

namespace Dustdash::Util {

class Billboard : public Engine::Script {
protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // The first active camera whose culling mask includes this object's layer.
    Engine::Camera* RenderCamera() const { return _renderCamera.get(); }
    void FindRenderCamera();

    Engine::Ref<Engine::Camera> _renderCamera;

    DD_FIELDS(Billboard)
};

}  // namespace Dustdash::Util
