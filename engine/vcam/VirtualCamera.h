// A camera placement the real camera can take: it follows a target at an offset and looks
// at another, with damping. Activating its object makes it the candidate the CameraBrain shows.
#pragma once
#include <cstdint>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Transform;

class VirtualCamera : public Component {
public:
    Transform* follow() const { return _follow.get(); }
    void SetFollow(Transform* target);
    Transform* lookAt() const { return _lookAt.get(); }
    void SetLookAt(Transform* target);

    // Where the camera sits relative to the follow target, in world axes (or the target's
    // own axes when followInTargetSpace).
    const Vector3& followOffset() const { return _followOffset; }
    void SetFollowOffset(const Vector3& offset) { _followOffset = offset; }
    bool followInTargetSpace() const { return _followInTargetSpace; }
    void SetFollowInTargetSpace(bool on) { _followInTargetSpace = on; }
    // The point looked at, relative to the look-at target, in world axes.
    const Vector3& lookAtOffset() const { return _lookAtOffset; }
    void SetLookAtOffset(const Vector3& offset) { _lookAtOffset = offset; }
    // Seconds to close most (63 %) of the gap to the wanted position / aim; 0 is rigid.
    float positionDamping() const { return _positionDamping; }
    void SetPositionDamping(float seconds) { _positionDamping = seconds < 0 ? 0 : seconds; }
    float rotationDamping() const { return _rotationDamping; }
    void SetRotationDamping(float seconds) { _rotationDamping = seconds < 0 ? 0 : seconds; }
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }

    // Moves the camera's transform towards where its targets want it; a camera without
    // targets keeps its own placement. The brain calls this once a frame.
    void UpdatePlacement(float deltaTime);
    // Jumps to the wanted placement without damping (on activation).
    void SnapToTargets() { UpdatePlacement(-1.f); }

    // Increases every time a virtual camera is enabled: the newest active one is shown.
    uint64_t activationStamp() const { return _activationStamp; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    Vector3 _followOffset{0.f, 5.f, -8.f};
    bool _followInTargetSpace = false;
    Vector3 _lookAtOffset{0.f};
    float _positionDamping = 0.f;
    float _rotationDamping = 0.f;
    float _fieldOfView = 60.f;
    uint64_t _activationStamp = 0;
    bool _snapPending = false;
    DD_FIELDS(VirtualCamera)
};

}  // namespace Engine
