// Sits on the real camera and shows the active virtual camera: the most recently activated
// of those whose objects are active. On a change it blends position, rotation and field
// of view from what it showed to the new camera. Runs after every LateUpdate.
#pragma once
#include <cstdint>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class VirtualCamera;

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

class CameraBrain : public Component {
public:
    // Seconds a switch between virtual cameras takes.
    float blendTime() const { return _blendTime; }
    void SetBlendTime(float seconds) { _blendTime = seconds < 0 ? 0 : seconds; }
    CameraBlendStyle blendStyle() const { return _blendStyle; }
    void SetBlendStyle(CameraBlendStyle style) { _blendStyle = style; }

    // The virtual camera shown (or being blended to); null before any is active.
    VirtualCamera* activeVirtualCamera() const { return _active.get(); }
    bool isBlending() const { return _blending; }
    // The newest enabled virtual camera, or null.
    static VirtualCamera* NewestVirtualCamera();

    // Moves the camera for this frame (the LateUpdate hook calls it for every brain).
    void ManualUpdate(float deltaTime);

    // Places the live virtual camera and moves every brain's camera (the runtime's
    // LateUpdate hook calls it).
    static void UpdateAll();

    // Bookkeeping of the enabled virtual cameras (called by VirtualCamera).
    static uint64_t Register(VirtualCamera* camera);
    static void Unregister(VirtualCamera* camera);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pose {
        Vector3 position{0.f};
        Quaternion rotation{1, 0, 0, 0};
        float fieldOfView = 60.f;
    };
    float Ease(float t) const;
    void Show(const Pose& pose);

    float _blendTime = 0.8f;
    CameraBlendStyle _blendStyle = CameraBlendStyle::EaseInOut;
    Ref<VirtualCamera> _active;
    bool _blending = false;
    bool _hasShownCamera = false;
    float _elapsed = 0.f;
    Pose _from, _shown;
    DD_FIELDS(CameraBrain)
};

}  // namespace Engine
