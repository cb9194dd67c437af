// A body moved by the physics world (or, kinematic, by the game), carrying the colliders on
// its object and its children as one compound shape (or, for one collider, as its shape).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BulletDelete.h"

class btRigidBody;
class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;
class ContactReporter;

enum class ForceMode {
    Force,           // newtons, spread over the step
    Acceleration,    // m/s², spread over the step, whatever the mass
    Impulse,         // an instantaneous change of momentum (N·s)
    VelocityChange,  // an instantaneous change of velocity, whatever the mass
};

// Per-axis freezes, in world axes. Values as the designers' files use them.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void SetMass(float mass);
    // Linear and angular drag: the velocity shrinks by 1 / (1 + drag * step) every step.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // The body's pose. A write teleports the body (and its transform) at once.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Kinematic bodies: move there during the next step, pushing dynamic bodies on the way.
    // Dynamic bodies: the same as a teleport.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // At a world point: off the body's centre it also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // A body at rest for a while sleeps and costs nothing until something wakes it: a move,
    // a force, a collider or layer change, or another body or trigger reaching it.
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    DD_FIELDS(Rigidbody)
    friend class PhysicsWorld;
    friend class ContactReporter;
    btRigidBody* LiveBody() const;  // the Bullet body, put into the world first if pending
    void MoveTo(const Vector3& position, const Quaternion& rotation, bool teleport);

    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    Vector3 _velocity{0.f};  // kept while the body is out of the world
    Vector3 _angularVelocity{0.f};

    // Kept by the physics world.
    BulletPtr<btRigidBody> _rb;
    BulletPtr<btCompoundShape> _compound;
    std::vector<Collider*> _children;  // by compound child index; null for a removed one
    std::vector<Collider*> _attached;  // every collider that belongs to this body
    Vector3 _velocityBeforeStep{0.f};
    bool _sleptBeforeStep = false;
    // Where it began the last step, and the step it began exactly there again.
    Vector3 _lastStepPosition{0.f};
    Quaternion _lastStepRotation{1.f, 0.f, 0.f, 0.f};
    unsigned _partsVersion = 0;  // bumped when a part is added, removed, moved or resized
    unsigned _lastStepParts = ~0u;
    uint64_t _stillAtStep = 0;
    uint64_t _syncedVersion = 0;  // its transform's version when last synced
    int _slot = -1;
    uint32_t _layerBits = 0;  // layers of its compound children
    bool _registered = false;
    bool _pending = false;
    bool _inWorld = false;
    bool _compoundDirty = false;
    bool _massDirty = false;
    bool _boundsDirty = false;  // parts moved in this sync: bounds to recompute
};

}  // namespace Engine
