// The Bullet world behind the physics components: one per engine runtime, made on first
// use, stepped once per physics step, gone when the runtime shuts down. Components put
// themselves in and out of it from OnEnable/OnDisable; the work is done lazily, before the
// next step or query, so the order in which components are added does not matter.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btTransform;

namespace Engine {

class Collider;
class ContactReporter;
class Rigidbody;
class Runtime;

class PhysicsWorld {
public:
    // The current runtime's world, made on first use; null without a runtime.
    static PhysicsWorld* Get();
    // Null when no world has been made.
    static PhysicsWorld* Existing();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Register(Collider* collider);
    void Unregister(Collider* collider);
    // Out and back in: contacts end (exit messages) and start afresh.
    void Reattach(Collider* collider);
    void ShapeChanged(Collider* collider);
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    // Mass, drag, gravity use, constraints; `structural` for a kinematic switch.
    void BodyChanged(Rigidbody* body, bool structural);
    // Puts pending components into the Bullet world.
    void Flush();
    // Brings moved transforms, layer changes and resized shapes into the world.
    void SyncTransforms();
    void SyncBody(Rigidbody* body);
    void SyncCollider(Collider* collider);
    // Before a query: flush, and sync when auto-sync is on.
    void PrepareQuery();
    // One physics step: sync, simulate, write poses back, send contact messages.
    void Step();

    Vector3 gravity() const { return _gravity; }
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool LayersCollide(int layer1, int layer2) const { return (_masks[layer1] >> layer2) & 1u; }
    // Bumped on every change of the layer matrix.
    unsigned layerMatrixVersion() const { return _matrixVersion; }
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    bool autoSyncTransforms() const { return _autoSync; }
    void SetAutoSyncTransforms(bool sync) { _autoSync = sync; }

    btDiscreteDynamicsWorld* bullet() const { return _world.get(); }
    // The collider behind a Bullet object; childIndex picks the part of a body's compound.
    static Collider* Resolve(const btCollisionObject* object, int childIndex);
    // Asleep (or static) before and after the last step: Bullet left its pairs as they were.
    static bool RestedThroughStep(const btCollisionObject* object);
    // Whether the object stood exactly as it stood in the last step (pose and parts).
    bool StillSinceLastStep(const btCollisionObject* object) const;
    void NoteStill(Rigidbody* body);
    // Whether two colliders report contacts to each other (layers, same body, kinds).
    bool CollidersInteract(const Collider* a, const Collider* b) const;
    // Whether Bullet should test two of its objects at all.
    bool ObjectsInteract(const btCollisionObject* a, const btCollisionObject* b) const;
    // A finite ray length that reaches past everything in the world.
    float ReachFrom(const Vector3& origin, float maxDistance) const;

    size_t colliderCount() const { return _colliders.size(); }
    size_t bodyCount() const { return _bodies.size(); }
    const ContactReporter& contacts() const { return *_contacts; }

private:
    explicit PhysicsWorld(Runtime* runtime);
    template <class T>
    static void RemoveSlot(std::vector<T*>& list, T* item);
    Rigidbody* FindOwner(const Collider* collider) const;
    void CreateBody(Rigidbody* body);
    void Attach(Collider* collider);
    void Detach(Collider* collider);
    void RefreshShape(Collider* collider);
    // After a body's parts changed: its shape, bounds, wake state and (later) mass.
    void PartsChanged(Rigidbody* body);
    void UseFittingShape(Rigidbody* body);
    void ApplySettings(Rigidbody* body);
    void UpdateMass(Rigidbody* body);
    void UpdateLayerBits(Rigidbody* body);
    void LayerChanged(Collider* collider);
    void CleanPairs(btCollisionObject* object);
    void WriteBack(Rigidbody* body);
    void PlaceOwnObject(Collider* collider);
    // Wakes the sleeping bodies whose bounds meet this object's.
    void WakeAround(btCollisionObject* object);
    btTransform ColliderPose(const Collider* collider) const;
    btTransform ChildPose(const Rigidbody* body, const Collider* collider) const;
    uint32_t LayerBitsOf(const btCollisionObject* object) const;
    bool LayerBitsCollide(uint32_t a, uint32_t b) const;

    std::unique_ptr<btCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<ContactReporter> _contacts;

    std::vector<Collider*> _colliders;      // registered, by Collider::_slot
    std::vector<Collider*> _meshColliders;  // their meshes may change under them
    TransformChanges _changes;              // transforms of bodies and colliders that moved
    std::vector<Rigidbody*> _bodies;        // registered, by Rigidbody::_slot
    std::vector<Collider*> _pendingColliders;
    std::vector<Rigidbody*> _pendingBodies;
    std::vector<Collider*> _pendingShapes;
    std::vector<Collider*> _reattach;
    std::vector<Collider*> _reattachScratch, _shapesScratch;  // being worked through
    std::vector<Rigidbody*> _massDirty;
    std::vector<Rigidbody*> _boundsDirty;  // bodies whose parts moved in this sync
    bool _hasPending = false;
    uint64_t _nextId = 0;
    uint64_t _steps = 0;  // steps begun

    Vector3 _gravity{0.f, -9.81f, 0.f};
    uint32_t _masks[32];
    unsigned _matrixVersion = 0;
    bool _queriesHitTriggers = true;
    bool _autoSync = true;
    float _dampingStep = 0.f;
};

}  // namespace Engine
