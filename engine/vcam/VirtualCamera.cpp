// Virtual-camera placement: follow with an offset, aim at a point, damp both.
#include "engine/vcam/VirtualCamera.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/vcam/CameraBrain.h"

namespace Engine {

DD_COMPONENT(VirtualCamera) {
    f.Field("follow", &VirtualCamera::_follow);
    f.Field("lookAt", &VirtualCamera::_lookAt);
    f.Field("followOffset", &VirtualCamera::_followOffset);
    f.Field("followInTargetSpace", &VirtualCamera::_followInTargetSpace);
    f.Field("lookAtOffset", &VirtualCamera::_lookAtOffset);
    f.Field("positionDamping", &VirtualCamera::_positionDamping);
    f.Field("rotationDamping", &VirtualCamera::_rotationDamping);
    f.Field("fieldOfView", &VirtualCamera::_fieldOfView);
}

namespace {

// Share of the remaining gap closed in `dt` with damping time `damping`; 1 to snap.
float DampFactor(float damping, float dt) {
    if (dt < 0.f || damping <= 0.f) return 1.f;
    return 1.f - std::exp(-dt / damping);
}

}  // namespace

// A new target is a jump, not a chase: the brain's blend is what smooths a switch.
void VirtualCamera::SetFollow(Transform* target) {
    if (_follow.get() != target) _snapPending = true;
    _follow = target;
}
void VirtualCamera::SetLookAt(Transform* target) {
    if (_lookAt.get() != target) _snapPending = true;
    _lookAt = target;
}

void VirtualCamera::OnEnable() {
    _activationStamp = CameraBrain::Register(this);
    SnapToTargets();
}

void VirtualCamera::OnDisable() {
    CameraBrain::Unregister(this);
}

void VirtualCamera::UpdatePlacement(float dt) {
    if (_snapPending) dt = -1.f;
    _snapPending = false;
    Transform* self = transform();
    if (Transform* f = _follow.get()) {
        const Vector3 offset = _followInTargetSpace ? f->rotation() * _followOffset : _followOffset;
        // Where the target is drawn: a body between physics steps is followed smoothly.
        const Vector3 wanted = PoseInterpolator::Position(*f) + offset;
        const Vector3 at = self->position();
        self->SetPosition(at + (wanted - at) * DampFactor(_positionDamping, dt));
    }
    if (Transform* l = _lookAt.get()) {
        const Vector3 dir = PoseInterpolator::Position(*l) + _lookAtOffset - self->position();
        if (glm::dot(dir, dir) > 1e-10f) {
            const Quaternion wanted = Math::LookRotation(dir);
            self->SetRotation(
                Math::Slerp(self->rotation(), wanted, DampFactor(_rotationDamping, dt)));
        }
    }
}

}  // namespace Engine
