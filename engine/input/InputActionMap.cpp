// Action lookup and collective enabling.
#include "engine/input/InputActionMap.h"

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"

namespace Engine {

// Holds the actions of one map in insertion order and treats them as a group: lookup returns the
// first match, enabling and disabling walk the whole list, and the enabled state is read back from
// the actions instead of being stored here.
InputActionMap::InputActionMap(std::string name, std::string id)
    : _name(std::move(name)), _id(std::move(id)) {}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& a : _actions)
        if (InputNames::Matches(a->name(), a->id(), nameOrId)) return a.get();
    if (throwIfNotFound) Log::Error("Cannot find action '{}' in map '{}'", nameOrId, _name);
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& a : _actions) a->Enable();
}

void InputActionMap::Disable() {
    for (const auto& a : _actions) a->Disable();
}

bool InputActionMap::enabled() const {
    for (const auto& a : _actions)
        if (a->enabled()) return true;
    return false;
}

InputAction* InputActionMap::AddAction(std::unique_ptr<InputAction> action) {
    // The back pointer has to be set first, because the move into the list leaves `action` null.
    action->SetActionMap(this);
    _actions.push_back(std::move(action));
    return _actions.back().get();
}

}  // namespace Engine
