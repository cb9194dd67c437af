// A sphere-shaped collider; the largest axis of the object's scale scales its radius.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& center);
    float radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    bool BuildShape(const Vector3& lossyScale) override;
    Vector3 shapeCenter() const override { return _center; }

private:
    DD_FIELDS(SphereCollider)
    Vector3 _center{0.f};
    float _radius = 0.5f;
};

}  // namespace Engine
