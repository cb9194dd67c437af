// The Bullet world behind the physics components, and how the components map onto it:
// a Rigidbody is a btRigidBody whose compound shape holds the solid box, sphere and capsule
// colliders below it (a body of one such collider at its origin uses that shape itself);
// every other collider (static, trigger, mesh) has its own Bullet object, which follows its
// transform (and so its body) kinematically.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdint>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReporter.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using namespace BulletConvert;

namespace {

// Tags in btCollisionObject::userIndex telling what the user pointer is.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

// Bullet asks the world before it tests a pair, every step: layer changes, the layer
// matrix and the collider kinds take effect without rebuilding the broadphase.
class LayerDispatcher final : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld* world)
        : btCollisionDispatcher(config), _world(world) {
        setNearCallback(NearCallback);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && _world->ObjectsInteract(a, b);
    }

private:
    // A trigger pair whose sides both stand exactly where they stood last step keeps last
    // step's points: nothing pushes in such a pair, and its points could only come out the
    // same. (The runner's ring of carried batteries inside the vacbot trigger, through the
    // whole transfer, was dozens of box tests a step for that.)
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const PhysicsWorld* world = static_cast<LayerDispatcher&>(dispatcher)._world;
        if (pair.m_algorithm && (!a->hasContactResponse() || !b->hasContactResponse()) &&
            world->StillSinceLastStep(a) && world->StillSinceLastStep(b))
            return;
        defaultNearCallback(pair, dispatcher, info);
    }

    const PhysicsWorld* _world;
};

// Bullet predicts the motion of every body each step, asleep or not. A sleeping body stands
// still (Bullet zeroes its velocities and its predicted pose is its pose): skip it, so rest
// costs nothing here.
class RestingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar step) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(step);
            body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
        }
    }
};

template <class T>
void EraseValue(std::vector<T*>& list, const T* item) {
    std::erase(list, item);
}

// Unity-style drag (v / (1 + drag * dt) each step) as Bullet's damping, (1 - d)^dt.
float DampingFor(float drag, float step) {
    if (drag <= 0.f || step <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * step, -1.f / step), 0.f, 1.f);
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    constexpr float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.f) < eps;
}

}  // namespace

// --- lifetime ---------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::Get() {
    Runtime* rt = Runtime::Get();
    if (!rt) return nullptr;
    std::unique_ptr<PhysicsWorld>& world = rt->Slot<PhysicsWorld>();
    if (!world) world.reset(new PhysicsWorld(rt));
    return world.get();
}

PhysicsWorld* PhysicsWorld::Existing() {
    return Runtime::CurrentSlot<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Runtime* runtime) {
    std::fill(std::begin(_masks), std::end(_masks), ~0u);
    // Pools sized for a level rather than Bullet's 4,096 of each (3.6 MB before anything
    // collides): the busiest level keeps at most 60 contact manifolds. A pool that runs out
    // falls back to the heap, so a bigger scene still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<LayerDispatcher>(_config.get(), this);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<RestingWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                            _config.get());
    _world->setGravity(ToBt(_gravity));
    // Static colliders only move when their transform does; we update those ourselves.
    _world->setForceUpdateAllAabbs(false);
    _contacts = std::make_unique<ContactReporter>();
    runtime->AddHook(Phase::PhysicsStep, 0, [] {
        if (PhysicsWorld* w = Existing()) w->Step();
    });
    // The world goes at the runtime's shutdown, before the other systems.
    runtime->AddHook(Phase::Shutdown, 0, [runtime] { runtime->Slot<PhysicsWorld>().reset(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the runtime shuts down; take out any that did not,
    // so that their Bullet objects outlive no world.
    for (Collider* c : std::vector<Collider*>(_colliders)) Unregister(c);
    for (Rigidbody* b : std::vector<Rigidbody*>(_bodies)) Unregister(b);
    _contacts->Clear();
}

// --- registration -----------------------------------------------------------------------

template <class T>
void PhysicsWorld::RemoveSlot(std::vector<T*>& list, T* item) {
    const int slot = item->_slot;
    item->_slot = -1;
    if (slot < 0 || static_cast<size_t>(slot) >= list.size() ||
        list[static_cast<size_t>(slot)] != item)
        return;
    T* last = list.back();
    list[static_cast<size_t>(slot)] = last;
    last->_slot = slot;
    list.pop_back();
}

void PhysicsWorld::Register(Collider* c) {
    if (c->_registered) return;
    c->_registered = true;
    c->_id = ++_nextId;
    c->_slot = static_cast<int>(_colliders.size());
    _colliders.push_back(c);
    c->transform()->AddWatcher(_changes, c, kColliderTag);
    if (c->_kind == Collider::ShapeKind::Mesh) _meshColliders.push_back(c);
    c->_pending = true;
    _pendingColliders.push_back(c);
    _hasPending = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (!c->_registered) return;
    _contacts->Forget(c);
    Detach(c);
    RemoveSlot(_colliders, c);
    c->transform()->RemoveWatcher(c);
    EraseValue(_meshColliders, c);
    if (c->_pending) EraseValue(_pendingColliders, c);
    EraseValue(_pendingShapes, c);
    EraseValue(_reattach, c);
    c->_registered = false;
    c->_pending = false;
    c->_shapeDirty = false;
}

void PhysicsWorld::Reattach(Collider* c) {
    if (!c->_registered) return;
    Unregister(c);
    Register(c);
}

void PhysicsWorld::ShapeChanged(Collider* c) {
    if (!c->_registered || c->_pending || c->_shapeDirty) return;
    c->_shapeDirty = true;
    _pendingShapes.push_back(c);
    _hasPending = true;
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (b->_registered) return;
    b->_registered = true;
    b->_slot = static_cast<int>(_bodies.size());
    _bodies.push_back(b);
    b->transform()->AddWatcher(_changes, b, kBodyTag, true);  // its parts move with it
    b->_pending = true;
    _pendingBodies.push_back(b);
    _hasPending = true;
    // Colliders already in the world below this body now belong to it.
    std::vector<Collider*> below;
    b->gameObject()->GetComponentsInChildren(below);
    for (Collider* c : below)
        if (c->_registered && !c->_pending && FindOwner(c) != c->_body) Reattach(c);
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    if (!b->_registered) return;
    if (b->_rb) {
        b->_velocity = ToVec(b->_rb->getLinearVelocity());
        b->_angularVelocity = ToVec(b->_rb->getAngularVelocity());
    }
    // Its colliders go static or to a body further up.
    for (Collider* c : std::vector<Collider*>(b->_attached)) Reattach(c);
    if (b->_rb && b->_inWorld) _world->removeRigidBody(b->_rb.get());
    b->_inWorld = false;
    b->_rb.reset();
    b->_compound.reset();
    b->_children.clear();
    b->_attached.clear();
    RemoveSlot(_bodies, b);
    b->transform()->RemoveWatcher(b);
    EraseValue(_pendingBodies, b);
    EraseValue(_massDirty, b);
    b->_registered = false;
    b->_pending = false;
    b->_massDirty = false;
}

void PhysicsWorld::BodyChanged(Rigidbody* b, bool structural) {
    if (!b->_registered || !b->_rb) return;
    if (structural) {
        // Bullet keeps static/kinematic and dynamic bodies in different lists: re-add.
        if (b->_inWorld) _world->removeRigidBody(b->_rb.get());
        ApplySettings(b);
        UpdateMass(b);
        _world->addRigidBody(b->_rb.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
        b->_inWorld = true;
        b->_rb->setGravity(b->_useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
        b->_rb->activate(true);
        // Followers stay; their kind of contact (with a dynamic body or not) may change.
        for (Collider* c : b->_attached)
            if (c->_object) CleanPairs(c->_object.get());
        return;
    }
    ApplySettings(b);
    UpdateMass(b);
    b->_rb->activate(true);
}

Rigidbody* PhysicsWorld::FindOwner(const Collider* c) const {
    // A registered body watches its transform: the watchers tell, without a look at every
    // component up the hierarchy (this runs for every collider that moved).
    for (Transform* t = c->transform(); t; t = t->parent())
        for (const Transform::Watcher& w : t->watchers())
            if (w.kind == kBodyTag) return static_cast<Rigidbody*>(w.component);
    return nullptr;
}

// --- putting things into Bullet -------------------------------------------------------------

void PhysicsWorld::Flush() {
    if (!_hasPending) return;
    _hasPending = false;
    // Attaching may reattach others (a shape that had to be remade), so loop until quiet.
    while (!_pendingBodies.empty() || !_pendingColliders.empty() || !_pendingShapes.empty() ||
           !_reattach.empty()) {
        for (size_t i = 0; i < _pendingBodies.size(); ++i)
            if (_pendingBodies[i]->_pending) CreateBody(_pendingBodies[i]);
        _pendingBodies.clear();
        // Swapped with scratch lists, so that every list keeps its room (nothing allocates
        // in a frame that resizes a collider).
        _reattachScratch.swap(_reattach);
        _reattach.clear();
        for (Collider* c : _reattachScratch) Reattach(c);
        _reattachScratch.clear();
        for (size_t i = 0; i < _pendingColliders.size(); ++i) {
            Collider* c = _pendingColliders[i];
            if (c->_pending) Attach(c);
        }
        _pendingColliders.clear();
        _shapesScratch.swap(_pendingShapes);
        _pendingShapes.clear();
        for (Collider* c : _shapesScratch)
            if (c->_registered && c->_shapeDirty) RefreshShape(c);
        _shapesScratch.clear();
    }
    for (Rigidbody* b : _massDirty)
        if (b->_massDirty) UpdateMass(b);
    _massDirty.clear();
}

void PhysicsWorld::CreateBody(Rigidbody* b) {
    b->_pending = false;
    b->_compound.reset(new btCompoundShape(true, 0));
    btRigidBody::btRigidBodyConstructionInfo info(b->_mass, nullptr, b->_compound.get());
    b->_rb.reset(new btRigidBody(info));
    btRigidBody* rb = b->_rb.get();
    rb->setUserPointer(b);
    rb->setUserIndex(kBodyTag);
    Transform* t = b->transform();
    const btTransform pose = ToBt(t->position(), t->rotation());
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    b->_syncedVersion = t->version();
    ApplySettings(b);
    UpdateMass(b);
    rb->setLinearVelocity(ToBt(b->_velocity));
    rb->setAngularVelocity(ToBt(b->_angularVelocity));
    _world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb->setGravity(b->_useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    // Bodies at rest fall asleep and cost nothing; whatever the game does to a body or
    // around it wakes it (see Wake and WakeAround), so no contact is ever missed.
    rb->setActivationState(ACTIVE_TAG);
    b->_inWorld = true;
}

void PhysicsWorld::ApplySettings(Rigidbody* b) {
    btRigidBody* rb = b->_rb.get();
    int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->_isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(b->_useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
    const float step = Time::fixedDeltaTime();
    rb->setDamping(DampingFor(b->_drag, step), DampingFor(b->_angularDrag, step));
    const auto c = b->_constraints;
    using RC = RigidbodyConstraints;
    rb->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f,
                                  HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                                  HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f));
    rb->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f,
                                   HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                                   HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f));
}

void PhysicsWorld::UpdateMass(Rigidbody* b) {
    b->_massDirty = false;
    btRigidBody* rb = b->_rb.get();
    if (!rb) return;
    if (b->_isKinematic) {
        rb->setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        const float mass = std::max(b->_mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (b->_compound->getNumChildShapes() > 0)
            b->_compound->calculateLocalInertia(mass, inertia);
        // A body without colliders still turns like a small ball.
        if (inertia.isZero()) inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        rb->setMassProps(mass, inertia);
    }
    rb->updateInertiaTensor();
    // Bullet keeps gravity as a force (mass times acceleration): renew it for the new mass.
    rb->setGravity(b->_useGravity ? ToBt(_gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Attach(Collider* c) {
    c->_pending = false;
    Transform* t = c->transform();
    c->_syncedVersion = t->version();
    c->_layer = c->gameObject()->layer();
    c->_scale = t->lossyScale();
    if (!c->BuildShape(c->_scale) || !c->_shape) {
        c->_inWorld = false;
        return;
    }
    Rigidbody* owner = FindOwner(c);
    if (owner && owner->_pending) CreateBody(owner);
    c->_body = owner;
    if (owner) {
        c->_attachedSlot = static_cast<int>(owner->_attached.size());
        owner->_attached.push_back(c);
    }
    if (owner && !c->_isTrigger && c->_kind == Collider::ShapeKind::Primitive) {
        c->_childIndex = owner->_compound->getNumChildShapes();
        owner->_compound->addChildShape(ChildPose(owner, c), c->_shape.get());
        c->_chainVersion = 0;  // placed now; the next sync compares with this place
        owner->_children.push_back(c);
        // It moves with the body: a move of the body (or above) needs no word to it.
        t->SetWatcherRides(c, true);
        UpdateLayerBits(owner);
        CleanPairs(owner->_rb.get());
        PartsChanged(owner);
    } else {
        BulletPtr<btCollisionObject> obj(new btCollisionObject());
        obj->setCollisionShape(c->_shape.get());
        const btTransform pose = ColliderPose(c);
        obj->setWorldTransform(pose);
        obj->setInterpolationWorldTransform(pose);
        int flags =
            owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c->_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        obj->setUserPointer(c);
        obj->setUserIndex(kColliderTag);
        if (owner) {
            obj->forceActivationState(DISABLE_DEACTIVATION);
            _world->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter,
                                       btBroadphaseProxy::AllFilter);
        } else {
            // Sleeping static objects are skipped by Bullet's per-step bound updates;
            // static-static pairs are never made (the filter groups).
            obj->forceActivationState(ISLAND_SLEEPING);
            _world->addCollisionObject(
                obj.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        c->_object = std::move(obj);
        // A sleeping body does not look for new neighbours: a trigger or wall appearing on
        // it must wake it.
        WakeAround(c->_object.get());
    }
    c->_inWorld = true;
}

void PhysicsWorld::Detach(Collider* c) {
    if (c->_object) {
        _world->removeCollisionObject(c->_object.get());
        c->_object.reset();
    }
    Rigidbody* b = c->_body;
    if (b && c->_childIndex >= 0 && b->_compound) {
        // Bullet moves the last child into the gap; mirror that.
        const int index = c->_childIndex;
        const int last = static_cast<int>(b->_children.size()) - 1;
        CleanPairs(b->_rb.get());
        b->_compound->removeChildShapeByIndex(index);
        if (index != last) {
            b->_children[static_cast<size_t>(index)] = b->_children[static_cast<size_t>(last)];
            b->_children[static_cast<size_t>(index)]->_childIndex = index;
        }
        b->_children.pop_back();
        UpdateLayerBits(b);
        PartsChanged(b);
    }
    if (c->_childIndex >= 0) c->transform()->SetWatcherRides(c, false);
    c->_childIndex = -1;
    if (b) {
        auto& list = b->_attached;
        const int slot = c->_attachedSlot;
        if (slot >= 0 && static_cast<size_t>(slot) < list.size() &&
            list[static_cast<size_t>(slot)] == c) {
            list[static_cast<size_t>(slot)] = list.back();
            list[static_cast<size_t>(slot)]->_attachedSlot = slot;
            list.pop_back();
        }
    }
    c->_attachedSlot = -1;
    c->_body = nullptr;
    c->_inWorld = false;
}

void PhysicsWorld::RefreshShape(Collider* c) {
    c->_shapeDirty = false;
    if (!c->_inWorld) {
        _reattach.push_back(c);  // it had no shape: perhaps it has one now
        _hasPending = true;
        return;
    }
    const btCollisionShape* before = c->_shape.get();
    if (!c->BuildShape(c->_scale) || c->_shape.get() != before) {
        // A new kind of shape (or none): Bullet's cached pair algorithms do not survive that.
        _reattach.push_back(c);
        _hasPending = true;
        return;
    }
    if (c->_object) {
        PlaceOwnObject(c);
    } else if (Rigidbody* b = c->_body; b && c->_childIndex >= 0) {
        b->_compound->updateChildTransform(c->_childIndex, ChildPose(b, c), true);
        PartsChanged(b);
    }
}

void PhysicsWorld::PartsChanged(Rigidbody* b) {
    ++b->_partsVersion;
    UseFittingShape(b);
    if (b->_inWorld) _world->updateSingleAabb(b->_rb.get());
    b->_rb->activate(true);
    if (!b->_massDirty) {
        b->_massDirty = true;
        _massDirty.push_back(b);
        _hasPending = true;
    }
}

void PhysicsWorld::UseFittingShape(Rigidbody* b) {
    // The compound keeps every body's parts and their poses (and gives the inertia); a body
    // of one part at its origin collides with that part's shape itself, which spares Bullet
    // a level of dispatch on every pair.
    btCompoundShape* compound = b->_compound.get();
    btCollisionShape* shape = compound;
    if (compound->getNumChildShapes() == 1 &&
        NearlyEqual(compound->getChildTransform(0), btTransform::getIdentity()))
        shape = compound->getChildShape(0);
    btRigidBody* rb = b->_rb.get();
    if (rb->getCollisionShape() == shape) return;
    CleanPairs(rb);  // Bullet's pair algorithms are made for the shapes they met
    rb->setCollisionShape(shape);
}

void PhysicsWorld::PlaceOwnObject(Collider* c) {
    btCollisionObject* obj = c->_object.get();
    c->_placedBeforeStep = _steps + 1;
    // A static object sleeps, and Bullet never tests a pair of sleepers: whatever it leaves
    // and whatever it moves onto has to wake (a moving trigger entering a resting body must
    // still be seen, a crate whose floor goes away must fall).
    if (!c->_body) WakeAround(obj);
    const btTransform pose = ColliderPose(c);
    obj->setWorldTransform(pose);
    // Static objects teleport; kinematic followers keep last step's pose as the start of
    // their motion (Bullet derives their velocity from it).
    if (!c->_body) obj->setInterpolationWorldTransform(pose);
    _world->updateSingleAabb(obj);
    if (!c->_body) WakeAround(obj);
}

void PhysicsWorld::WakeAround(btCollisionObject* obj) {
    struct Waker final : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (other != self && other->getUserIndex() == kBodyTag &&
                other->getActivationState() == ISLAND_SLEEPING)
                other->activate(true);
            return true;
        }
    } waker;
    waker.self = obj;
    btVector3 lo, hi;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    _broadphase->aabbTest(lo, hi, waker);
}

btTransform PhysicsWorld::ColliderPose(const Collider* c) const {
    const Transform* t = c->transform();
    return ToBt(t->TransformPoint(c->shapeCenter()), t->rotation());
}

btTransform PhysicsWorld::ChildPose(const Rigidbody* b, const Collider* c) const {
    const Transform* bt = b->transform();
    const btTransform body = ToBt(bt->position(), bt->rotation());
    return body.inverse() * ColliderPose(c);
}

// --- layers -----------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers {} and {} must be within 0-31", a, b);
        return;
    }
    if (LayersCollide(a, b) == !ignore) return;  // no change: the pairs stand
    ++_matrixVersion;
    if (ignore) {
        _masks[a] &= ~(1u << b);
        _masks[b] &= ~(1u << a);
    } else {
        _masks[a] |= 1u << b;
        _masks[b] |= 1u << a;
    }
    // Drop manifolds of pairs that no longer collide; Bullet's filter sees the rest.
    for (int i = 0; i < _world->getNumCollisionObjects(); ++i)
        CleanPairs(_world->getCollisionObjectArray()[i]);
}

bool PhysicsWorld::LayerBitsCollide(uint32_t a, uint32_t b) const {
    while (a) {
        const int layer = std::countr_zero(a);
        if (_masks[layer] & b) return true;
        a &= a - 1;
    }
    return false;
}

void PhysicsWorld::UpdateLayerBits(Rigidbody* b) {
    uint32_t bits = 0;
    for (Collider* c : b->_children) bits |= 1u << c->_layer;
    b->_layerBits = bits;
}

void PhysicsWorld::LayerChanged(Collider* c) {
    if (c->_object) {
        CleanPairs(c->_object.get());
        WakeAround(c->_object.get());
    } else if (Rigidbody* b = c->_body; b && c->_childIndex >= 0) {
        UpdateLayerBits(b);
        CleanPairs(b->_rb.get());
        b->_rb->activate(true);
    }
}

void PhysicsWorld::CleanPairs(btCollisionObject* object) {
    if (object && object->getBroadphaseHandle())
        _world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            object->getBroadphaseHandle(), _dispatcher.get());
}

uint32_t PhysicsWorld::LayerBitsOf(const btCollisionObject* o) const {
    if (o->getUserIndex() == kColliderTag)
        return 1u << static_cast<const Collider*>(o->getUserPointer())->_layer;
    if (o->getUserIndex() == kBodyTag)
        return static_cast<const Rigidbody*>(o->getUserPointer())->_layerBits;
    return 0;
}

// --- filters ----------------------------------------------------------------------------------

Collider* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyTag) {
        const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->_children.size())
            return b->_children[static_cast<size_t>(childIndex)];
        if (b->_children.size() == 1) return b->_children[0];
    }
    return nullptr;
}

bool PhysicsWorld::RestedThroughStep(const btCollisionObject* o) {
    if (o->isActive()) return false;
    if (o->getUserIndex() == kBodyTag)
        return static_cast<const Rigidbody*>(o->getUserPointer())->_sleptBeforeStep;
    return true;  // a static object
}

bool PhysicsWorld::ObjectsInteract(const btCollisionObject* a, const btCollisionObject* b) const {
    const Rigidbody* ba = nullptr;
    const Rigidbody* bb = nullptr;
    bool triggerA = false, triggerB = false, dynamicA = false, dynamicB = false;
    if (a->getUserIndex() == kColliderTag) {
        const auto* c = static_cast<const Collider*>(a->getUserPointer());
        ba = c->_body;
        triggerA = c->_isTrigger;
    } else {
        ba = static_cast<const Rigidbody*>(a->getUserPointer());
        dynamicA = !ba->_isKinematic;
    }
    if (b->getUserIndex() == kColliderTag) {
        const auto* c = static_cast<const Collider*>(b->getUserPointer());
        bb = c->_body;
        triggerB = c->_isTrigger;
    } else {
        bb = static_cast<const Rigidbody*>(b->getUserPointer());
        dynamicB = !bb->_isKinematic;
    }
    if (ba && ba == bb) return false;  // parts of one body never meet
    // Solid against solid matters only when something dynamic is involved.
    if (!triggerA && !triggerB && !dynamicA && !dynamicB) return false;
    return LayerBitsCollide(LayerBitsOf(a), LayerBitsOf(b));
}

bool PhysicsWorld::CollidersInteract(const Collider* a, const Collider* b) const {
    if (a->_body && a->_body == b->_body) return false;
    if (!LayersCollide(a->_layer, b->_layer)) return false;
    if (a->_isTrigger || b->_isTrigger) return true;
    auto dynamicPart = [](const Collider* c) {
        return c->_body && !c->_body->_isKinematic && c->_childIndex >= 0;
    };
    return dynamicPart(a) || dynamicPart(b);
}

float PhysicsWorld::ReachFrom(const Vector3& origin, float maxDistance) const {
    btVector3 lo, hi;
    _broadphase->getBroadphaseAabb(lo, hi);
    float far = 0.f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                             (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(corner - origin));
    }
    // The ray's fraction is a float: the shorter the ray, the more precise the distance.
    return std::min(maxDistance, far + 1.f);
}

// --- stepping -----------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& g) {
    _gravity = g;
    _world->setGravity(ToBt(g));
    for (Rigidbody* b : _bodies)
        if (b->_rb) {
            b->_rb->setGravity(b->_useGravity ? ToBt(g) : btVector3(0, 0, 0));
            b->_rb->activate(true);
        }
}

void PhysicsWorld::PrepareQuery() {
    if (_autoSync)
        SyncTransforms();
    else
        Flush();
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    // Only what moved (or changed layer) since the last sync: a scene of resting colliders
    // costs nothing here.
    _changes.Drain([this](Transform& t) {
        for (const Transform::Watcher& w : t.watchers()) {
            if (w.kind == kBodyTag)
                SyncBody(static_cast<Rigidbody*>(w.component));
            else
                SyncCollider(static_cast<Collider*>(w.component));
        }
    });
    for (Rigidbody* b : _boundsDirty) {
        b->_boundsDirty = false;
        if (!b->_compound) continue;
        b->_compound->recalculateLocalAabb();
        UseFittingShape(b);
        _world->updateSingleAabb(b->_rb.get());
        b->_rb->activate(true);
    }
    _boundsDirty.clear();
    for (Collider* c : _meshColliders)
        if (!c->_pending && c->ShapeOutdated()) _reattach.push_back(c);
    if (!_reattach.empty()) _hasPending = true;
    Flush();
}

void PhysicsWorld::SyncBody(Rigidbody* b) {
    if (!b->_rb) return;
    Transform* t = b->transform();
    if (t->version() == b->_syncedVersion) return;
    b->_syncedVersion = t->version();
    const btTransform pose = ToBt(t->position(), t->rotation());
    btRigidBody* rb = b->_rb.get();
    rb->setWorldTransform(pose);
    // A kinematic body moved through its transform sweeps there during the step;
    // a dynamic one is teleported.
    if (!b->_isKinematic) rb->setInterpolationWorldTransform(pose);
    rb->updateInertiaTensor();
    _world->updateSingleAabb(rb);
    rb->activate(true);
}

void PhysicsWorld::SyncCollider(Collider* c) {
    if (c->_pending) return;
    const int layer = c->gameObject()->layer();
    if (layer != c->_layer) {
        c->_layer = layer;
        LayerChanged(c);
    }
    Transform* t = c->transform();
    if (t->version() == c->_syncedVersion) return;
    c->_syncedVersion = t->version();
    if (FindOwner(c) != c->_body) {  // moved under another body, or out from one
        _reattach.push_back(c);
        return;
    }
    if (!c->_inWorld) return;
    if (Rigidbody* b = c->_body; b && c->_childIndex >= 0 && !c->_object) {
        // A part that only moved with its body (the runner's carried batteries) keeps its
        // place among the body's parts and its size: nothing to do, and no world pose to
        // work out for it.
        // Which transforms lie between it and the body, and how often each changed its place:
        // a part moved over to another holder below the same body gets another mark.
        uint64_t chain = 1469598103934665603ull;
        for (const Transform* up = t; up && up != b->transform(); up = up->parent()) {
            chain = (chain ^ reinterpret_cast<std::uintptr_t>(up)) * 1099511628211ull;
            chain = (chain ^ up->localVersion()) * 1099511628211ull;
        }
        const Vector3 bodyScale = b->transform()->lossyScale();
        if (chain == c->_chainVersion && bodyScale == c->_bodyScale) return;
        c->_chainVersion = chain;
        c->_bodyScale = bodyScale;
    }
    const Vector3 scale = t->lossyScale();
    if (scale != c->_scale) {
        c->_scale = scale;
        RefreshShape(c);
        return;
    }
    if (c->_object) {
        PlaceOwnObject(c);
    } else if (Rigidbody* b = c->_body; b && c->_childIndex >= 0) {
        const btTransform local = ChildPose(b, c);
        if (!NearlyEqual(local, b->_compound->getChildTransform(c->_childIndex))) {
            // The body's bounds once for all its moved parts, after the sync (a ring of
            // batteries rearranged moves every part: once per part would be a square).
            b->_compound->updateChildTransform(c->_childIndex, local, false);
            ++b->_partsVersion;
            if (!b->_boundsDirty) {
                b->_boundsDirty = true;
                _boundsDirty.push_back(b);
            }
        }
    }
}

void PhysicsWorld::Step() {
    SyncTransforms();
    const float dt = Time::fixedDeltaTime();
    if (dt <= 0.f) return;
    if (dt != _dampingStep) {
        _dampingStep = dt;
        for (Rigidbody* b : _bodies)
            if (b->_rb) ApplySettings(b);
    }
    ++_steps;
    for (Rigidbody* b : _bodies)
        if (b->_rb) {
            b->_velocityBeforeStep = ToVec(b->_rb->getLinearVelocity());
            b->_sleptBeforeStep = !b->_rb->isActive();
            if (!b->_sleptBeforeStep) NoteStill(b);
        }
    _world->stepSimulation(dt, 0, dt);
    for (Rigidbody* b : _bodies) {
        if (!b->_rb) continue;
        if (b->_isKinematic)
            b->_velocityBeforeStep = ToVec(b->_rb->getLinearVelocity());  // derived from its motion
        else if (!b->_sleptBeforeStep || b->_rb->isActive())
            WriteBack(b);  // a body that slept through the step stayed where it was
    }
    _contacts->Collect(*this, *_dispatcher);
    _contacts->Dispatch();
}

void PhysicsWorld::NoteStill(Rigidbody* b) {
    // Exactly: a body at rest on the ground gets the same pose back from the solver step
    // after step, and anything less than the same pose could make different points.
    const btTransform& pose = b->_rb->getWorldTransform();
    const Vector3 position = ToVec(pose.getOrigin());
    const Quaternion rotation = ToQuat(pose.getRotation());
    const unsigned parts = b->_partsVersion;
    if (position == b->_lastStepPosition && rotation == b->_lastStepRotation &&
        parts == b->_lastStepParts)
        b->_stillAtStep = _steps;
    b->_lastStepPosition = position;
    b->_lastStepRotation = rotation;
    b->_lastStepParts = parts;
}

bool PhysicsWorld::StillSinceLastStep(const btCollisionObject* o) const {
    if (o->getUserIndex() == kBodyTag) {
        const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
        // A body asleep through the step stood still; one that just woke was checked.
        return b->_sleptBeforeStep || b->_stillAtStep == _steps;
    }
    if (o->getUserIndex() == kColliderTag) {
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        return c->_placedBeforeStep != _steps && !c->_body;
    }
    return false;
}

void PhysicsWorld::WriteBack(Rigidbody* b) {
    const btTransform& pose = b->_rb->getWorldTransform();
    Transform* t = b->transform();
    t->SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
    b->_syncedVersion = t->version();
    // Its parts rode along (they were not told); what follows it in objects of its own moves.
    for (Collider* c : b->_attached)
        if (c->_object) {
            c->_syncedVersion = c->transform()->version();
            PlaceOwnObject(c);
        }
}

}  // namespace Engine
