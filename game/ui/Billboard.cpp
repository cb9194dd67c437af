// Billboard turning.
#include "game/ui/Billboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ui/CameraLookup.h"

namespace Dustdash::Util {

DD_COMPONENT(Billboard) {}

void Billboard::Awake() {
    FindRenderCamera();
}

void Billboard::FindRenderCamera() {
    _renderCamera = UI::FindCameraShowingLayer(gameObject()->layer());
}

void Billboard::LateUpdate() {
    // A lost camera (or none yet) is looked for again; the label keeps its rotation until
    // the next frame.
    if (!RenderCamera()) {
        FindRenderCamera();
        return;
    }
    const Engine::Transform* eye = RenderCamera()->transform();
    const Engine::Vector3 away = transform()->position() - eye->position();
    if (glm::dot(away, away) < 1e-12f) return;
    transform()->SetRotation(Engine::Math::LookRotation(away, eye->rotation() * Engine::Math::Up));
}

}  // namespace Dustdash::Util
