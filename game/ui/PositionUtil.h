// Conversions between world, screen and canvas positions for UI that belongs to things in
// the world. On the HUD's screen-overlay canvas a UI element's world position is its screen
// position in pixels (origin bottom-left), so a projected screen point can be used as one.
#pragma once
#include "engine/core/Math.h"

namespace Engine {
class Camera;
class RectTransform;
}  // namespace Engine

namespace Dustdash::Util {

class PositionUtil final {
public:
    PositionUtil() = delete;

    // The screen-to-rect conversions give (0, 0) when the point cannot be converted (the
    // rect seen edge-on or behind the camera).
    static Engine::Vector2 ScreenPositionToCanvasOverlayLocalPosition(
        const Engine::RectTransform* rectTransform, const Engine::Vector2& screenPosition);
    static Engine::Vector2 ScreenPositionToCanvasScreenLocalPosition(
        const Engine::Camera* camera, const Engine::RectTransform* rectTransform,
        const Engine::Vector2& screenPosition);
    // The UI's projection of a world position: its screen point in pixels.
    static Engine::Vector2 WorldPositionToCanvasOverlayWorldPosition(
        const Engine::Camera* camera, const Engine::Vector3& worldPosition);
    // The camera's screen point of a world position, depth dropped; (0, 0) without a camera.
    static Engine::Vector2 WorldPositionToScreenPosition(const Engine::Camera* camera,
                                                         const Engine::Vector3& worldPosition);
    // The world point (x, y, 0) through the camera to the screen, then into the rect's
    // local space on a canvas drawn through that camera.
    static Engine::Vector2 WorldPositionToCanvasScreenLocalPosition(
        const Engine::Camera* camera, const Engine::RectTransform* rectTransform,
        const Engine::Vector2& worldPosition);
};

}  // namespace Dustdash::Util
