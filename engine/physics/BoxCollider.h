// A box-shaped collider: size and centre in the object's local space.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& center);
    const Vector3& size() const { return _size; }
    // Cheap at run time: the shape is resized in place.
    void SetSize(const Vector3& size);

protected:
    bool BuildShape(const Vector3& lossyScale) override;
    Vector3 shapeCenter() const override { return _center; }

private:
    DD_FIELDS(BoxCollider)
    Vector3 _center{0.f};
    Vector3 _size{1.f};
};

}  // namespace Engine
