// A named group of input actions and their bindings, enabled and disabled together.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"

namespace Engine {

class InputActionAsset;

class InputActionMap {
public:
    InputActionMap(std::string name, std::string id = {});
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return _name; }
    const std::string& id() const { return _id; }
    InputActionAsset* asset() const { return _asset; }
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return _actions; }
    const std::vector<InputBinding>& bindings() const { return _bindings; }

    // By name (any case) or id (with or without braces). Not found: null; with
    // `throwIfNotFound` the miss is also logged as an error (errors do not leave the
    // engine as exceptions).
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    // True while any of its actions is enabled.
    bool enabled() const;

    // --- used by the asset while it builds the map -------------------------------------
    InputAction* AddAction(std::unique_ptr<InputAction> action);
    void SetBindings(std::vector<InputBinding> bindings) { _bindings = std::move(bindings); }
    void SetAsset(InputActionAsset* asset) { _asset = asset; }

private:
    std::string _name, _id;
    InputActionAsset* _asset = nullptr;
    std::vector<std::unique_ptr<InputAction>> _actions;
    std::vector<InputBinding> _bindings;
};

}  // namespace Engine
