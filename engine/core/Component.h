// A piece of behaviour or data on a game object. Engine components (colliders, renderers)
// and game scripts share this base and its enable/disable lifecycle.
#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy, with its OnEnable delivered.
    bool isActiveAndEnabled() const { return _enableDelivered; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awakeDelivered = false;
    bool _enableDelivered = false;
};

}  // namespace Engine
