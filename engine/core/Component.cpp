/*
 * Finds a component's transform through its object and switches the component on or off, telling
 * the runtime only when the object is built and active.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the early return, so the choice is kept even while the object is inactive.
    _enabled = enabled;
    Runtime* rt = Runtime::Get();
    if (!rt || !IsAlive() || !_gameObject || _gameObject->_building || !_gameObject->activeInHierarchy())
        return;
    if (enabled)
        rt->ActivateComponent(this);
    else
        rt->DeactivateComponent(this);
}

}  // namespace Engine
