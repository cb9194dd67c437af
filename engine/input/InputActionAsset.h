// A set of input-action maps built from JSON text: the maps with their actions and
// bindings, the control schemes, and a binding mask and device list that narrow which
// bindings take part.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionMap.h"
#include "engine/input/InputControlScheme.h"

namespace Engine {

class InputActionAsset {
public:
    // Builds an asset from its JSON text; null with `error` set when the text is not an
    // asset this engine can run (the error names the map, action or binding at fault).
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string& error);
    // The same, naming `file` in the errors ("<file>: /maps/0/bindings/1/path: expected …").
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string_view file,
                                                      std::string& error);

    InputActionAsset() = default;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return _name; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return _maps; }
    const std::vector<InputControlScheme>& controlSchemes() const { return _controlSchemes; }

    // Lookups by name (any case) or id; actions also as "Map/Action". Not found: null;
    // with `throwIfNotFound` the miss is also logged as an error, since errors do not leave
    // the engine as exceptions.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    bool Contains(const InputAction* action) const;

    // Every action of every map, map by map in file order.
    const std::vector<InputAction*>& actions() const { return _actions; }
    auto begin() const { return _actions.begin(); }
    auto end() const { return _actions.end(); }
    // Every binding of every map, in the same order.
    const std::vector<const InputBinding*>& bindings() const { return _bindings; }
    // The index in bindings() of the first binding that matches `mask`, and its action;
    // -1 and null when none does.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;

    void Enable();
    void Disable();
    bool enabled() const;

    // Only bindings that match the mask take part; none: all of them.
    const std::optional<InputBinding>& bindingMask() const { return _bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask);
    // Only bindings to these devices ("<Touchscreen>") take part; none: every device.
    const std::optional<std::vector<std::string>>& devices() const { return _devices; }
    void SetDevices(std::optional<std::vector<std::string>> devices);

private:
    void ApplyFilter();

    std::string _name;
    std::vector<std::unique_ptr<InputActionMap>> _maps;
    std::vector<InputControlScheme> _controlSchemes;
    std::vector<InputAction*> _actions;
    std::vector<const InputBinding*> _bindings;
    std::vector<InputAction*> _bindingActions;  // the action of each entry of _bindings
    std::optional<InputBinding> _bindingMask;
    std::optional<std::vector<std::string>> _devices;
};

}  // namespace Engine
