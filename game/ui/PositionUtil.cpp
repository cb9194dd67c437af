// World, screen and canvas conversions over the engine's rect utilities.
#include "game/ui/PositionUtil.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"

namespace Dustdash::Util {

using Engine::RectTransformUtility;
using Engine::Vector2;
using Engine::Vector3;

// Turns world and screen points into the coordinates UI elements are placed with, handing the
// projection to the engine. The overlay form runs the screen-to-rect conversion without a camera,
// while the camera form also serves as the second half of the world-to-local path.
Vector2 PositionUtil::ScreenPositionToCanvasOverlayLocalPosition(
    const Engine::RectTransform* rectTransform, const Vector2& screenPosition) {
    return ScreenPositionToCanvasScreenLocalPosition(nullptr, rectTransform, screenPosition);
}

Vector2 PositionUtil::ScreenPositionToCanvasScreenLocalPosition(
    const Engine::Camera* camera, const Engine::RectTransform* rectTransform,
    const Vector2& screenPosition) {
    // Starts at zero because the conversion's own result is not checked here: this value is what a
    // caller gets if nothing is written to it.
    Vector2 local{0.f};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform, screenPosition, camera,
                                                             local);
    return local;
}

Vector2 PositionUtil::WorldPositionToCanvasOverlayWorldPosition(const Engine::Camera* camera,
                                                                const Vector3& worldPosition) {
    return RectTransformUtility::WorldToScreenPoint(camera, worldPosition);
}

Vector2 PositionUtil::WorldPositionToScreenPosition(const Engine::Camera* camera,
                                                    const Vector3& worldPosition) {
    // Only this variant settles the missing camera itself, the overlay one passes its camera on as
    // it is.
    if (!camera) return Vector2{0.f};
    const Vector3 s = camera->WorldToScreenPoint(worldPosition);
    return Vector2{s.x, s.y};
}

Vector2 PositionUtil::WorldPositionToCanvasScreenLocalPosition(
    const Engine::Camera* camera, const Engine::RectTransform* rectTransform,
    const Vector2& worldPosition) {
    // Both steps must use the same camera, since the pixel point found here is read back through
    // it.
    const Vector2 screen =
        RectTransformUtility::WorldToScreenPoint(camera, Vector3{worldPosition, 0.f});
    return ScreenPositionToCanvasScreenLocalPosition(camera, rectTransform, screen);
}

}  // namespace Dustdash::Util
