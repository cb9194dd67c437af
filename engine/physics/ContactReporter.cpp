// Enter and exit messages from Bullet's manifolds, delivered safely to both sides.
#include "engine/physics/ContactReporter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reactive/ErrorBoundary.h"

namespace Engine {

using namespace BulletConvert;

void ContactReporter::Collect(const PhysicsWorld& world, btCollisionDispatcher& dispatcher) {
    // Bullet leaves the manifold of two objects that rested through the step as it was, so a
    // pair of them that touched still touches: such pairs wait in _resting, unread, until a
    // side wakes (a move, a force, a body or trigger arriving: see PhysicsWorld) and they are
    // read again with the awake ones. The layer matrix alone drops manifolds without waking
    // anyone; after a change of it, resting pairs that it parted are read (and end) too.
    const bool matrixChanged = world.layerMatrixVersion() != _matrixSeen;
    _matrixSeen = world.layerMatrixVersion();
    auto stillResting = [&](const Pair& p) {
        return PhysicsWorld::RestedThroughStep(p.objectA) &&
               PhysicsWorld::RestedThroughStep(p.objectB) &&
               (!matrixChanged || world.CollidersInteract(p.a, p.b));
    };
    size_t kept = 0;
    for (const Pair& p : _resting) {
        if (stillResting(p)) {
            _resting[kept++] = p;
        } else {  // woken: back among the awake pairs, in key order
            auto at = std::lower_bound(
                _touching.begin(), _touching.end(), p,
                [](const Pair& x, const Pair& k) { return KeyLess(x.ka, x.kb, k.ka, k.kb); });
            _touching.insert(at, p);
        }
    }
    _resting.resize(kept);
    kept = 0;
    for (const Pair& p : _touching) {
        if (stillResting(p))
            _resting.push_back(p);
        else
            _touching[kept++] = p;
    }
    _touching.resize(kept);

    _points.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        if (PhysicsWorld::RestedThroughStep(m->getBody0()) &&
            PhysicsWorld::RestedThroughStep(m->getBody1()))
            continue;
        // A trigger's messages carry no points: one entry for each pair the manifold's points
        // name (its points are all of one part as a rule), whether any of them starts it.
        const bool trigger =
            !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
        const size_t manifoldStart = _points.size();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = PhysicsWorld::Resolve(m->getBody0(), pt.m_index0);
            Collider* c1 = PhysicsWorld::Resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !world.CollidersInteract(c0, c1)) continue;
            const bool flip = c0->_id > c1->_id;
            if (trigger) {
                Collider* a = flip ? c1 : c0;
                Collider* b = flip ? c0 : c1;
                const bool starts = pt.getDistance() <= 0.f || pt.getAppliedImpulse() > 0.f;
                if (_points.size() > manifoldStart && _points.back().a == a &&
                    _points.back().b == b) {
                    _points.back().pushed = _points.back().pushed || starts;
                    continue;
                }
                Point p{};
                p.a = a;
                p.b = b;
                p.objectA = flip ? m->getBody1() : m->getBody0();
                p.objectB = flip ? m->getBody0() : m->getBody1();
                p.ka = a->_id;
                p.kb = b->_id;
                p.contact.separation = 1.f;  // whether it starts is in `pushed`
                p.pushed = starts;
                _points.push_back(p);
                continue;
            }
            Point p;
            p.a = flip ? c1 : c0;
            p.b = flip ? c0 : c1;
            p.objectA = flip ? m->getBody1() : m->getBody0();
            p.objectB = flip ? m->getBody0() : m->getBody1();
            p.ka = p.a->_id;
            p.kb = p.b->_id;
            p.contact.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal is on body 1, pointing at body 0.
            const Vector3 normal = ToVec(pt.m_normalWorldOnB);
            p.contact.normal = flip ? -normal : normal;
            p.contact.separation = pt.getDistance();
            p.pushed = pt.getAppliedImpulse() > 0.f;
            _points.push_back(p);
        }
    }
    std::sort(_points.begin(), _points.end(),
              [](const Point& x, const Point& y) { return KeyLess(x.ka, x.kb, y.ka, y.kb); });

    // Touching: a point at or inside the surface starts a contact, and so does a point just
    // short of it that the solver pushed on (Bullet stops a body arriving there within the
    // step, so that step is the impact); any point Bullet still keeps (within its small
    // breaking distance) continues one, so resting bodies do not flicker in and out.
    _next.clear();
    for (size_t i = 0; i < _points.size();) {
        size_t j = i;
        bool starts = false;
        while (j < _points.size() && _points[j].ka == _points[i].ka &&
               _points[j].kb == _points[i].kb) {
            starts = starts || _points[j].contact.separation <= 0.f || _points[j].pushed;
            ++j;
        }
        const Point& p = _points[i];
        auto it = std::lower_bound(
            _touching.begin(), _touching.end(), p,
            [](const Pair& x, const Point& k) { return KeyLess(x.ka, x.kb, k.ka, k.kb); });
        const bool was = it != _touching.end() && it->ka == p.ka && it->kb == p.kb;
        if (starts || was)
            _next.push_back(Pair{p.ka, p.kb, p.a, p.b, p.objectA, p.objectB,
                                 p.a->_isTrigger || p.b->_isTrigger, static_cast<uint32_t>(i),
                                 static_cast<uint32_t>(j - i)});
        i = j;
    }

    // Exits first, then enters, each in key order.
    size_t a = 0, b = 0;
    while (a < _touching.size() || b < _next.size()) {
        if (b == _next.size() || (a < _touching.size() && KeyLess(_touching[a].ka, _touching[a].kb,
                                                                  _next[b].ka, _next[b].kb))) {
            _touching[a].count = 0;
            Queue(_touching[a++], false);
        } else if (a == _touching.size() ||
                   KeyLess(_next[b].ka, _next[b].kb, _touching[a].ka, _touching[a].kb)) {
            ++b;
        } else {
            ++a;
            ++b;
        }
    }
    for (a = 0, b = 0; b < _next.size(); ++b) {
        while (a < _touching.size() &&
               KeyLess(_touching[a].ka, _touching[a].kb, _next[b].ka, _next[b].kb))
            ++a;
        const bool was = a < _touching.size() && _touching[a].ka == _next[b].ka &&
                         _touching[a].kb == _next[b].kb;
        if (!was) Queue(_next[b], true);
    }
    _touching.swap(_next);
}

void ContactReporter::Queue(const Pair& pair, bool enter) {
    Event e;
    e.kind = pair.trigger ? (enter ? Kind::TriggerEnter : Kind::TriggerExit)
                          : (enter ? Kind::CollisionEnter : Kind::CollisionExit);
    e.a = pair.a;
    e.b = pair.b;
    Rigidbody* ra = pair.a->_body;
    Rigidbody* rb = pair.b->_body;
    if (ra && ra->gameObject() != pair.a->gameObject()) e.bodyA = ra->gameObject();
    if (rb && rb->gameObject() != pair.b->gameObject()) e.bodyB = rb->gameObject();
    const Vector3 va = ra ? ra->_velocityBeforeStep : Vector3(0.f);
    const Vector3 vb = rb ? rb->_velocityBeforeStep : Vector3(0.f);
    e.relativeVelocity = vb - va;
    e.first = pair.first;
    e.count = enter ? pair.count : 0;
    _events.push_back(std::move(e));
}

void ContactReporter::Forget(const Collider* c) {
    for (std::vector<Pair>* list : {&_touching, &_resting}) {
        for (size_t i = 0; i < list->size();) {
            Pair& p = (*list)[i];
            if (p.a == c || p.b == c) {
                p.count = 0;
                Queue(p, false);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
}

void ContactReporter::Clear() {
    _points.clear();
    _touching.clear();
    _resting.clear();
    _next.clear();
    _events.clear();
}

void ContactReporter::Dispatch() {
    if (_dispatching) return;
    _dispatching = true;
    // Handlers may queue more (exits of what they deactivate): those go out in this pass.
    for (size_t i = 0; i < _events.size(); ++i) {
        const Event e = _events[i];
        Deliver(e, true);
        Deliver(e, false);
    }
    _events.clear();
    _dispatching = false;
}

void ContactReporter::Deliver(const Event& e, bool sideA) {
    Collider* self = (sideA ? e.a : e.b).get();
    Collider* other = (sideA ? e.b : e.a).get();
    if (!self || !other) return;
    if (e.kind == Kind::CollisionEnter || e.kind == Kind::CollisionExit) {
        _collision.collider = other;
        _collision.gameObject = other->gameObject();
        _collision.transform = other->transform();
        _collision.rigidbody = other->attachedRigidbody();
        _collision.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
        _collision.contacts.clear();
        for (uint32_t k = e.first; k < e.first + e.count && k < _points.size(); ++k) {
            ContactPoint cp = _points[k].contact;
            if (!sideA) cp.normal = -cp.normal;
            _collision.contacts.push_back(cp);
        }
    }
    GameObject* own = self->gameObject();
    Send(own, e, sideA);
    GameObject* body = (sideA ? e.bodyA : e.bodyB).get();
    if (body && body != own) Send(body, e, sideA);
}

void ContactReporter::Send(GameObject* target, const Event& e, bool sideA) {
    const Ref<Collider>& selfRef = sideA ? e.a : e.b;
    const Ref<Collider>& otherRef = sideA ? e.b : e.a;
    // A handler may free the target at once, or destroy its own component.
    const GameObject::ComponentWalk walk(target);
    for (size_t i = 0; Component* c = walk.at(i); ++i) {
        if (!walk.object()->activeInHierarchy()) return;
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
        auto* script = ComponentCast<Script>(c);
        if (!script) continue;
        Collider* other = otherRef.get();
        if (!other || !selfRef) return;  // a handler destroyed one side
        switch (e.kind) {
            case Kind::TriggerEnter:
                Guard(script, "OnTriggerEnter", [&] { script->OnTriggerEnter(*other); });
                break;
            case Kind::TriggerExit:
                Guard(script, "OnTriggerExit", [&] { script->OnTriggerExit(*other); });
                break;
            case Kind::CollisionEnter:
                Guard(script, "OnCollisionEnter", [&] { script->OnCollisionEnter(_collision); });
                break;
            case Kind::CollisionExit:
                Guard(script, "OnCollisionExit", [&] { script->OnCollisionExit(_collision); });
                break;
        }
    }
}

}  // namespace Engine
