// The capsule collider: Bullet's capsule along x, y or z, resized in place.
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace Engine {

DD_COMPONENT(CapsuleCollider) {
    f.Base<Collider>();
    f.Field("center", &CapsuleCollider::_center);
    f.Field("radius", &CapsuleCollider::_radius);
    f.Field("height", &CapsuleCollider::_height);
    f.Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    _direction = std::clamp(direction, 0, 2);
    ShapeChanged();
}

bool CapsuleCollider::BuildShape(const Vector3& lossyScale) {
    const int axis = std::clamp(_direction, 0, 2);
    const Vector3 s = glm::abs(lossyScale);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float radius = std::max(std::abs(_radius) * across, 1e-4f);
    // The height counts the caps; a capsule shorter than its width is a ball.
    const float halfCylinder = std::max(std::abs(_height) * s[axis] * 0.5f - radius, 0.f);
    auto* capsule = static_cast<btCapsuleShape*>(_shape.get());
    if (!capsule || capsule->getUpAxis() != axis) {
        if (axis == 0)
            _shape.reset(new btCapsuleShapeX(radius, 2.f * halfCylinder));
        else if (axis == 1)
            _shape.reset(new btCapsuleShape(radius, 2.f * halfCylinder));
        else
            _shape.reset(new btCapsuleShapeZ(radius, 2.f * halfCylinder));
        return true;
    }
    btVector3 dims(radius, radius, radius);
    dims[axis] = halfCylinder;
    capsule->setImplicitShapeDimensions(dims);
    // Re-applying the unit scale makes the capsule take its margin (= radius) from the new size.
    capsule->setLocalScaling(btVector3(1, 1, 1));
    return true;
}

}  // namespace Engine
