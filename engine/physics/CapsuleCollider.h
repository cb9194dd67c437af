// A capsule-shaped collider along one local axis; height includes both caps.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& center);
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    // 0: along x, 1: along y, 2: along z.
    int direction() const { return _direction; }
    void SetDirection(int direction);

protected:
    bool BuildShape(const Vector3& lossyScale) override;
    Vector3 shapeCenter() const override { return _center; }

private:
    DD_FIELDS(CapsuleCollider)
    Vector3 _center{0.f};
    float _radius = 0.5f;
    float _height = 2.f;
    int _direction = 1;
};

}  // namespace Engine
