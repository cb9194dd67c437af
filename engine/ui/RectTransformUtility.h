// Conversions between screen points and rect transforms, for overlay canvases (no camera:
// world space is screen pixels) and for rects seen through a camera.
#pragma once
#include "engine/core/Math.h"

namespace Engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The screen point (pixels, origin bottom-left) in `rect`'s local space, on the rect's
    // plane. False, with `local` untouched, when the point's ray misses the plane (seen
    // edge-on, or the plane is behind the camera).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                   const Vector2& screenPoint, const Camera* camera,
                                                   Vector2& local);
    // The world point on the rect's plane under the screen point.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                   const Vector2& screenPoint, const Camera* camera,
                                                   Vector3& world);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
    // The screen point of a world position: through the camera, or the position itself
    // (dropping z) for an overlay canvas.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
};

}  // namespace Engine
