// What OnCollisionEnter/OnCollisionExit tell a script about the other side of a contact.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ContactPoint.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, null when it is static
    // The other side's velocity minus this side's, just before the step that made the contact.
    Vector3 relativeVelocity{0.f};
    // Empty in exit messages.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace Engine
