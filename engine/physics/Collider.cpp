// The collider base: registration with the physics world and the trigger switch.
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

DD_ABSTRACT_COMPONENT(Collider) {
    f.Field("isTrigger", &Collider::_isTrigger);
}

// Unregistering happens here because _shape and _object are freed as soon as this body has run.
Collider::~Collider() {
    if (_registered)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Unregister(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Unregister(this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again must not cut off current contacts.
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (_registered)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Reattach(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // When nothing is pending, the stored body is the answer. Otherwise the search climbs from
    // this object through its parents and the nearest active Rigidbody wins; a disabled one is
    // passed over.
    if (!_pending) return _body;
    // Not in the world yet: the body it will join.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* b = t->gameObject()->GetComponent<Rigidbody>(); b && b->isActiveAndEnabled())
            return b;
    return nullptr;
}

void Collider::ShapeChanged() {
    // While unregistered, the new dimensions simply wait in the subclass's fields.
    if (_registered)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->ShapeChanged(this);
}

}  // namespace Engine
