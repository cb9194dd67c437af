// A perspective (or orthographic) view of the scene. Projection maths needs no GPU, so
// world-to-screen conversions work in headless runs too. Screen points are in pixels with
// the origin at the bottom-left; z is the distance along the view axis in world units.
#pragma once
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace Engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 0.01f, 179.f); }
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float n) { _near = std::max(n, 1e-4f); }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float f) { _far = f; }
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool on) { _orthographic = on; }
    float orthographicSize() const { return _orthographicSize; }  // half the view height
    void SetOrthographicSize(float s) { _orthographicSize = s; }

    int cullingMask() const { return _cullingMask; }  // bit per layer; -1 sees everything
    void SetCullingMask(int mask) { _cullingMask = mask; }
    float depth() const { return _depth; }  // cameras draw in ascending depth
    void SetDepth(float d);
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
    const Color& backgroundColor() const { return _clearColor; }
    const Color& clearColor() const { return _clearColor; }
    void SetClearColor(const Color& c) { _clearColor = c; }
    void SetBackgroundColor(const Color& c) { _clearColor = c; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;  // +z forward in camera space
    Matrix4 projectionMatrix() const;     // GL clip space
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::FromMatrix(viewProjectionMatrix()); }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y in pixels; z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;  // x, y in [0, 1] on screen
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // From the near plane through the pixel (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const {
        return ScreenPointToRay(Vector3(screen, 0.f));
    }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // The enabled camera of lowest depth (the first enabled of those on a tie); null if none.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order (ascending depth).
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.f;
    float _near = 0.3f;
    float _far = 1000.f;
    bool _orthographic = false;
    float _orthographicSize = 5.f;
    int _cullingMask = -1;
    float _depth = 0.f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _clearColor{0.53f, 0.78f, 0.96f, 1.f};
    DD_FIELDS(Camera)
};

}  // namespace Engine
