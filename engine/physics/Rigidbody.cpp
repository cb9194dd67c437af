// The rigid body component: its settings, pose, velocities and forces, on a Bullet body that
// the physics world keeps.
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using namespace BulletConvert;

// Holds a body's settings and motion for the game and passes them to a Bullet body that the
// physics world makes and keeps. Setters store the value in the component first, then notify a
// world if one exists, so values set early are not lost. Calls that act on the Bullet body reach
// it through LiveBody, which flushes a pending registration first. The pose and velocity getters
// don't flush: they read the Bullet body if there is one and otherwise the transform or the stored
// velocities. The four pose writers meet in MoveTo, which keeps transform and body in step.
DD_ENUM(RigidbodyConstraints, {{"None", RigidbodyConstraints::None},
                               {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                               {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                               {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                               {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                               {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                               {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                               {"FreezePosition", RigidbodyConstraints::FreezePosition},
                               {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                               {"FreezeAll", RigidbodyConstraints::FreezeAll}});

// Files may also combine freezes, by number or as "FreezePositionY|FreezeRotation".
[[maybe_unused]] static const bool ddConstraintCombinations = [] {
    // A reference to the shared table, so the names pushed below become part of the enum's own
    // lookup.
    auto& table = detail::EnumTable<RigidbodyConstraints>();
    auto append = [](std::string& name, int axes, const char* prefix) {
        auto add = [&name](std::string part) { name += (name.empty() ? "" : "|") + part; };
        // All three axes frozen (mask 7) takes the short name without an axis letter, as the
        // enum's own entries do.
        if (axes == 7) {
            add(prefix);
            return;
        }
        for (int a = 0; a < 3; ++a)
            if (axes & (1 << a)) add(std::string(prefix) + "XYZ"[a]);
    };
    // Bit 0 belongs to no freeze, so the even numbers from 2 to 126 cover every combination of the
    // six flags. Example: 116 is 4 + 112; (116 >> 1) & 7 is 2, the Y position, and (116 >> 4) & 7
    // is 7, which gives "FreezePositionY|FreezeRotation".
    for (int bits = 2; bits <= 126; bits += 2) {
        bool known = false;
        for (const auto& e : table) known = known || e.value == bits;
        // Values the enum already names keep that single name. The search is over before
        // push_back, which may move the table's storage.
        if (known) continue;
        std::string name;
        append(name, (bits >> 1) & 7, "FreezePosition");
        append(name, (bits >> 4) & 7, "FreezeRotation");
        table.push_back({name, bits});
    }
    return true;
}();

// The strings are the keys the settings are bound to, so renaming one breaks the link to stored
// data. Velocities are not bound.
DD_COMPONENT(Rigidbody) {
    f.Field("mass", &Rigidbody::_mass);
    f.Field("drag", &Rigidbody::_drag);
    f.Field("angularDrag", &Rigidbody::_angularDrag);
    f.Field("useGravity", &Rigidbody::_useGravity);
    f.Field("isKinematic", &Rigidbody::_isKinematic);
    f.Field("constraints", &Rigidbody::_constraints);
}

Rigidbody::Rigidbody() = default;

// Existing() rather than Get(), so that destroying a component can't bring a new world into being.
Rigidbody::~Rigidbody() {
    if (_registered)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Unregister(this);
}

// This only registers; the Bullet body follows at the next flush, so _rb may still be null right
// after enabling.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Unregister(this);
}

// Null while the component is unregistered, so callers must check. The flush handles the world's
// pending components, not just this one, and may create _rb even though this method is const.
btRigidBody* Rigidbody::LiveBody() const {
    if (!_registered) return nullptr;
    if (_pending)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Flush();
    return _rb.get();
}

void Rigidbody::SetMass(float mass) {
    _mass = mass;
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(this, false);
}

void Rigidbody::SetDrag(float drag) {
    _drag = drag;
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(this, false);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = drag;
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(this, false);
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(this, false);
}

// A kinematic switch is announced as structural, unlike the other settings, so setting the same
// value again returns before causing that work.
void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(this, true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(this, false);
}

// Once a Bullet body exists its pose wins, even over a transform that was moved and not yet
// synced.
Vector3 Rigidbody::position() const {
    if (_rb) return ToVec(_rb->getWorldTransform().getOrigin());
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (_rb) return ToQuat(_rb->getWorldTransform().getRotation());
    return transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& position) {
    MoveTo(position, rotation(), true);
}
void Rigidbody::SetRotation(const Quaternion& rotation) {
    MoveTo(position(), rotation, true);
}
// A kinematic body keeps its old interpolation pose, from which Bullet works out the sweep.
// MoveRotation called before the next step reads the new position back from the body, so both
// moves apply.
void Rigidbody::MovePosition(const Vector3& position) {
    MoveTo(position, rotation(), !_isKinematic);
}
void Rigidbody::MoveRotation(const Quaternion& rotation) {
    MoveTo(position(), rotation, !_isKinematic);
}

// The transform is written before LiveBody, so the move holds without a body, and a flush started
// here already finds the new pose.
void Rigidbody::MoveTo(const Vector3& position, const Quaternion& rotation, bool teleport) {
    transform()->SetPositionAndRotation(position, rotation);
    btRigidBody* rb = LiveBody();
    if (!rb) return;
    const btTransform pose = ToBt(position, glm::normalize(rotation));
    rb->setWorldTransform(pose);
    // Without the interpolation pose a kinematic body sweeps from where it was (and pushes).
    if (teleport) rb->setInterpolationWorldTransform(pose);
    // The world-space inertia depends on the orientation; left stale, a torque impulse before the
    // next step would turn the body about the old axes.
    rb->updateInertiaTensor();
    // Forced, because Bullet's plain activate() skips static and kinematic objects.
    rb->activate(true);
    // Refreshes the broadphase bounds now, so queries made before the next step find the body in
    // its new place.
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->bullet()->updateSingleAabb(rb);
    // Records the version this write produced, so the next sync doesn't mistake it for a move from
    // outside.
    _syncedVersion = transform()->version();
}

Vector3 Rigidbody::velocity() const {
    return _rb ? ToVec(_rb->getLinearVelocity()) : _velocity;
}

// The stored copy is written even without a body, and velocity() returns it until one exists.
void Rigidbody::SetVelocity(const Vector3& velocity) {
    _velocity = velocity;
    if (btRigidBody* rb = LiveBody()) {
        rb->setLinearVelocity(ToBt(velocity));
        rb->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return _rb ? ToVec(_rb->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    _angularVelocity = velocity;
    if (btRigidBody* rb = LiveBody()) {
        rb->setAngularVelocity(ToBt(velocity));
        rb->activate(true);
    }
}

// A force on a kinematic body or one out of the world is dropped, not queued.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* rb = LiveBody();
    if (!rb || _isKinematic) return;
    // Bullet keeps the inverse mass, which is 0 for an immovable body; the test avoids dividing by
    // it. On a 2 kg body a VelocityChange of 3 becomes an impulse of 6, which Bullet divides by 2
    // to give 3 again.
    const btScalar mass = rb->getInvMass() > 0 ? 1.f / rb->getInvMass() : 0.f;
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            rb->applyCentralForce(ToBt(force) * mass);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rb->applyCentralImpulse(ToBt(force) * mass);
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    btRigidBody* rb = LiveBody();
    if (!rb || _isKinematic) return;
    const btScalar mass = rb->getInvMass() > 0 ? 1.f / rb->getInvMass() : 0.f;
    // Bullet wants the point relative to the centre of mass, in world axes. An arm of (1, 0, 0)
    // with a force of (0, 2, 0) gives a torque of (0, 0, 2).
    const btVector3 arm = ToBt(position) - rb->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(ToBt(force), arm);
            break;
        case ForceMode::Acceleration:
            // Scaling by mass makes only the straight motion independent of it; the turn still
            // depends on the inertia.
            rb->applyForce(ToBt(force) * mass, arm);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(ToBt(force), arm);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(ToBt(force) * mass, arm);
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* rb = LiveBody();
    if (!rb || _isKinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        // These two ignore the inertia: a straight change of the turn rate.
        case ForceMode::Acceleration:
            // Setting the velocity directly bypasses Bullet's angular factor, so it is multiplied
            // in here to keep locked axes still. It acts at once: 5 rad/s² with a 0.02 s step adds
            // 0.1 rad/s.
            rb->setAngularVelocity(rb->getAngularVelocity() +
                                   t * rb->getAngularFactor() * Time::fixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

// Doesn't flush, so a body that is still pending counts as awake.
bool Rigidbody::IsSleeping() const {
    return _rb && _rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = LiveBody()) rb->activate(true);
}

}  // namespace Engine
