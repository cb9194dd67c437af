// The sphere collider: a Bullet sphere whose radius follows the largest axis of the scale.
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace Engine {

DD_COMPONENT(SphereCollider) {
    f.Base<Collider>();
    f.Field("center", &SphereCollider::_center);
    f.Field("radius", &SphereCollider::_radius);
}

void SphereCollider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

bool SphereCollider::BuildShape(const Vector3& lossyScale) {
    const Vector3 s = glm::abs(lossyScale);
    const float radius = std::max(std::abs(_radius) * std::max({s.x, s.y, s.z}), 1e-4f);
    if (!_shape) _shape.reset(new btSphereShape(radius));
    static_cast<btSphereShape*>(_shape.get())->setUnscaledRadius(radius);
    return true;
}

}  // namespace Engine
