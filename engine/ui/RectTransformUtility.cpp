// Ray-plane intersections of screen points with rect transforms.
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Maps screen points onto the plane of a rect and back to the screen. The three tests build on
// each other: the world version intersects a ray with the plane, the local version moves that hit
// into the rect's space, and RectangleContainsScreenPoint compares it with the rect's bounds. A
// null camera selects overlay mode, where world x and y are screen pixels. Output arguments are
// written only on success.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector3& world) {
    if (!rect) return false;
    // Overlay canvases: world space is the screen, so the pointer is a ray along +z.
    const Ray ray = camera ? camera->ScreenPointToRay(screenPoint)
                           : Ray(Vector3{screenPoint, -100000.f}, Math::Forward);
    const Transform* t = rect->transform();
    const Vector3 normal = t->rotation() * Math::Forward;
    const Vector3 origin = t->position();
    // The sign does not matter: it cancels out in the distance, so a rect facing away is hit as
    // well. Near zero the ray runs along the plane and the division would blow up.
    const float denom = glm::dot(normal, ray.direction);
    if (std::fabs(denom) < 1e-6f) return false;
    const float distance = glm::dot(origin - ray.origin, normal) / denom;
    // Negative means the plane lies behind the ray's start. The finite test also catches NaN,
    // which passes both comparisons above.
    if (distance < 0.f || !std::isfinite(distance)) return false;
    world = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 p = rect->transform()->InverseTransformPoint(world);
    // Keeps infinite or NaN coordinates, should the inverse transform yield them, away from
    // callers.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = Vector2{p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // Both sides have the pivot as origin: a rect 100 wide with pivot 0.5 accepts x from -50 to
    // 50, edges included.
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& world) {
    if (!camera) return Vector2{world.x, world.y};
    const Vector3 s = camera->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
}

}  // namespace Engine
