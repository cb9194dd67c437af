// The box collider: a Bullet box resized in place, its margin kept inside small boxes.
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace Engine {

using namespace BulletConvert;

DD_COMPONENT(BoxCollider) {
    f.Base<Collider>();
    f.Field("center", &BoxCollider::_center);
    f.Field("size", &BoxCollider::_size);
}

void BoxCollider::SetCenter(const Vector3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    _size = size;
    ShapeChanged();
}

bool BoxCollider::BuildShape(const Vector3& lossyScale) {
    const Vector3 half = glm::max(glm::abs(_size * lossyScale) * 0.5f, Vector3(1e-4f));
    if (!_shape) _shape.reset(new btBoxShape(ToBt(half)));
    auto* box = static_cast<btBoxShape*>(_shape.get());
    // Bullet rounds boxes by their margin; keep it a small part of the smallest side.
    const float margin = std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z}));
    box->setMargin(margin);
    box->setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
    return true;
}

}  // namespace Engine
