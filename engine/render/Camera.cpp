// Camera projection maths and the list of active cameras.
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

// Converts points between world, viewport and pixel coordinates, and enters enabled cameras in
// RenderWorld's list. Going to the screen, a point passes through the view and projection matrices
// and the divide by w; coming back, the inverse of the same matrices gives a ray, on which
// ViewportToWorldPoint finds the wanted depth. The matrices are built anew on each call from the
// transform and the screen size, so the results follow both without any update step.
DD_ENUM(CameraClearFlags, {{"Skybox", CameraClearFlags::Skybox},
                           {"SolidColor", CameraClearFlags::SolidColor},
                           {"Depth", CameraClearFlags::Depth},
                           {"Nothing", CameraClearFlags::Nothing}});

DD_COMPONENT(Camera) {
    f.Field("fieldOfView", &Camera::_fieldOfView);
    f.Field("nearClipPlane", &Camera::_near);
    f.Field("farClipPlane", &Camera::_far);
    f.Field("orthographic", &Camera::_orthographic);
    f.Field("orthographicSize", &Camera::_orthographicSize);
    f.Field("cullingMask", &Camera::_cullingMask);
    f.Field("depth", &Camera::_depth);
    f.Field("clearFlags", &Camera::_clearFlags);
    f.Field("backgroundColor", &Camera::_clearColor);
}

// The list behind main and allCameras is in depth order, so RenderWorld has to hear of a new
// value.
void Camera::SetDepth(float d) {
    _depth = d;
    RenderWorld::CamerasChanged();
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    // At least 1 for the height, so a window with no height does not divide by zero.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // The conjugate of a unit quaternion is its inverse. The translation is applied first, then
    // the rotation, and the transform's scale plays no part. For an unrotated camera at (0, 0,
    // -10) the world origin lands at z = 10.
    const Matrix4 r = glm::mat4_cast(glm::conjugate(t->rotation()));
    return glm::translate(r, -t->position());
}

Matrix4 Camera::projectionMatrix() const {
    if (_orthographic) {
        // Size 5 at aspect 2 shows 10 units of height and 20 of width.
        const float h = _orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, _near, _far);
    }
    return glm::perspectiveLH_NO(_fieldOfView * Math::Deg2Rad, aspect(), _near, _far);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    const Vector4 clip = projectionMatrix() * view;
    // Keeps the sign of w, so a point behind a perspective camera comes out mirrored but still
    // gets an x and y. Callers tell it by the negative z, which is view depth and not clip depth.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return Vector3(v.x * pixelWidth(), v.y * pixelHeight(), v.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // The point at view depth z on the line through the viewport point.
    const Ray ray = ViewportPointToRay(viewport);
    const Vector3 forward = transform()->forward();
    const float along = glm::dot(ray.direction, forward);
    const float nearDepth = glm::dot(ray.origin - transform()->position(), forward);
    // The ray starts on the near plane and may lean away from the axis, so the missing depth is
    // divided by the ray's progress along forward: for depth 10 from a near depth of 0.3 with
    // progress 0.8, t is 9.7 / 0.8 = 12.125. A ray at right angles to forward yields its origin.
    const float t = std::abs(along) > 1e-12f ? (viewport.z - nearDepth) / along : 0.f;
    return ray.GetPoint(t);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(
        Vector3(screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Matrix4 inv = glm::inverse(viewProjectionMatrix());
    const float x = viewport.x * 2.f - 1.f, y = viewport.y * 2.f - 1.f;
    // In GL clip space z = -1 is the near plane and 1 the far one, matching the _NO projections
    // above. Both points need their divide by w before they are subtracted.
    Vector4 n = inv * Vector4(x, y, -1.f, 1.f);
    Vector4 f = inv * Vector4(x, y, 1.f, 1.f);
    n /= n.w;
    f /= f.w;
    return Ray(Vector3(n), Vector3(f) - Vector3(n));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(Vector3(screen.x / pixelWidth(), screen.y / pixelHeight(), 0.f));
}

Camera* Camera::main() {
    const auto& all = allCameras();
    return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    return RenderWorld::cameras();
}

void Camera::OnEnable() {
    RenderWorld::Add(this);
}
// The list holds plain pointers, so a camera has to leave it before it is destroyed.
void Camera::OnDisable() {
    RenderWorld::Remove(this);
}

}  // namespace Engine
