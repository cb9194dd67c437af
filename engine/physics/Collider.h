// Base of the colliders: a shape on a game object, solid or a trigger volume. Without a
// Rigidbody on its object or a parent it is static; otherwise it is part of that body.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BulletDelete.h"

class btCollisionObject;
class btCollisionShape;

namespace Engine {

class Rigidbody;
class PhysicsWorld;
class ContactReporter;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    // Switching takes effect at the next step; current contacts end with exit messages and
    // start again as the new kind.
    void SetIsTrigger(bool trigger);

    // The body this collider belongs to (on its object or a parent), or null when static.
    Rigidbody* attachedRigidbody() const;

protected:
    enum class ShapeKind { Primitive, Mesh };
    explicit Collider(ShapeKind kind = ShapeKind::Primitive) : _kind(kind) {}

    void OnEnable() override;
    void OnDisable() override;

    // Makes the Bullet shape (or refreshes it in place) for the object's lossy scale.
    // Returns false when the collider has nothing to collide with (an empty mesh).
    virtual bool BuildShape(const Vector3& lossyScale) = 0;
    // The shape's centre in the object's local space.
    virtual Vector3 shapeCenter() const { return Vector3(0.f); }
    // True when the shape must be remade even though the scale stayed (the mesh changed).
    virtual bool ShapeOutdated() const { return false; }

    // For subclasses after a change of their dimensions or centre. A BuildShape that then
    // makes a new shape object (a new axis, a new mesh) puts the collider back in afresh.
    void ShapeChanged();

    BulletPtr<btCollisionShape> _shape;

private:
    DD_FIELDS(Collider)
    friend class PhysicsWorld;
    friend class ContactReporter;

    bool _isTrigger = false;
    ShapeKind _kind;

    // Kept by the physics world.
    Rigidbody* _body = nullptr;            // owner body once attached
    BulletPtr<btCollisionObject> _object;  // own Bullet object (static, trigger or mesh)
    int _childIndex = -1;                  // place in the body's compound shape
    int _slot = -1;                        // index in the world's collider list
    int _attachedSlot = -1;                // index in the body's attached list
    uint64_t _id = 0;                      // identity of this registration
    uint64_t _syncedVersion = 0;           // its transform's version when last synced
    uint64_t _placedBeforeStep = 0;
    uint64_t _chainVersion = 0;  // part of a body: its place under the body when last synced
    Vector3 _bodyScale{0.f};     // own object: the step before which it was last placed
    int _layer = 0;
    Vector3 _scale{1.f};
    bool _registered = false;
    bool _pending = false;  // waiting to be put into the world
    bool _inWorld = false;  // has a shape in the world (own object or compound child)
    bool _shapeDirty = false;
};

}  // namespace Engine
