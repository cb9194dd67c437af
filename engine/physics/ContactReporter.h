// Turns Bullet's contact manifolds into enter and exit messages: after each step it
// collects the touching collider pairs, compares them with the last step's, and then
// delivers the messages to the scripts on both sides. Handlers may destroy, deactivate or
// change anything: deliveries check both sides through references first.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;
class btCollisionObject;

namespace Engine {

class Collider;
class GameObject;
class PhysicsWorld;

class ContactReporter {
public:
    // Reads the manifolds of the step just taken and queues enter and exit messages.
    void Collect(const PhysicsWorld& world, btCollisionDispatcher& dispatcher);
    // Delivers the queued messages, including those queued while delivering.
    void Dispatch();
    // A collider leaves the world: its pairs end with exit messages.
    void Forget(const Collider* collider);
    void Clear();

    size_t touchingCount() const { return _touching.size() + _resting.size(); }

private:
    enum class Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Point {
        uint64_t ka, kb;
        Collider* a;
        Collider* b;
        const btCollisionObject* objectA;  // the Bullet objects of a and b
        const btCollisionObject* objectB;
        ContactPoint contact;  // normal towards a
        bool pushed;           // the solver pushed the bodies apart there this step
    };
    struct Pair {
        uint64_t ka, kb;
        Collider* a;
        Collider* b;
        const btCollisionObject* objectA;
        const btCollisionObject* objectB;
        bool trigger;
        uint32_t first, count;  // points in _points, this step only
    };
    struct Event {
        Kind kind;
        Ref<Collider> a, b;
        Ref<GameObject> bodyA, bodyB;  // the bodies' objects when they differ from the colliders'
        Vector3 relativeVelocity;      // b's velocity minus a's
        uint32_t first, count;
    };
    void Queue(const Pair& pair, bool enter);
    void Deliver(const Event& event, bool sideA);
    void Send(GameObject* target, const Event& event, bool sideA);
    static bool KeyLess(uint64_t ka, uint64_t kb, uint64_t oa, uint64_t ob) {
        return ka < oa || (ka == oa && kb < ob);
    }

    std::vector<Point> _points;
    std::vector<Pair> _touching;  // awake, sorted by key
    std::vector<Pair> _resting;   // both sides at rest: carried over unread
    std::vector<Pair> _next;
    std::vector<Event> _events;
    Collision _collision;  // reused for every delivery
    unsigned _matrixSeen = 0;
    bool _dispatching = false;
};

}  // namespace Engine
