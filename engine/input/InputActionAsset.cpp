// Reading input-action assets from JSON, and the asset-wide lookups.
#include "engine/input/InputActionAsset.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

struct ControlPath {
    const char* path;
    InputAction::Control control;
    const char* controlType;
};

constexpr ControlPath kControls[] = {
    {"<Touchscreen>/primaryTouch/delta", InputAction::Control::Delta, "Vector2"},
    {"<Touchscreen>/primaryTouch/position", InputAction::Control::Position, "Vector2"},
    {"<Touchscreen>/primaryTouch/startPosition", InputAction::Control::StartPosition, "Vector2"},
    {"<Touchscreen>/primaryTouch/press", InputAction::Control::Press, "Button"},
};

// Reads the members of one JSON object, remembering the first thing that is wrong.
class Reader {
public:
    Reader(const Json& object, std::string where, std::string& error)
        : _object(object), _where(std::move(where)), _error(error) {}

    std::string String(const char* key) {
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return {};
        if (!it->is_string()) {
            Fail(fmt::format("\"{}\" must be text", key));
            return {};
        }
        return it->get<std::string>();
    }
    bool Bool(const char* key, bool fallback) {
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return fallback;
        if (!it->is_boolean()) {
            Fail(fmt::format("\"{}\" must be true or false", key));
            return fallback;
        }
        return it->get<bool>();
    }
    // The member as a list; an empty one when absent.
    const Json& List(const char* key) {
        static const Json kEmpty = Json::array();
        auto it = _object.find(key);
        if (it == _object.end() || it->is_null()) return kEmpty;
        if (!it->is_array()) {
            Fail(fmt::format("\"{}\" must be a list", key));
            return kEmpty;
        }
        return *it;
    }
    bool Fail(const std::string& what) {
        if (_error.empty()) _error = fmt::format("{}: {}", _where, what);
        return false;
    }
    bool ok() const { return _error.empty(); }
    const std::string& where() const { return _where; }

private:
    const Json& _object;
    std::string _where;
    std::string& _error;
};

std::string Trim(std::string s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "" -> no interaction, "Press" or "Press()" -> press; anything else is refused.
bool ParseInteraction(const std::string& text, bool& press) {
    const std::string t = Trim(text);
    press = !t.empty();
    return t.empty() || InputNames::EqualNoCase(t, "Press") ||
           InputNames::EqualNoCase(t, "Press()");
}

bool ParseType(const std::string& text, InputActionType& type) {
    if (text.empty() || InputNames::EqualNoCase(text, "Button")) {
        type = InputActionType::Button;
    } else if (InputNames::EqualNoCase(text, "Value")) {
        type = InputActionType::Value;
    } else if (InputNames::EqualNoCase(text, "PassThrough")) {
        type = InputActionType::PassThrough;
    } else {
        return false;
    }
    return true;
}

std::string BindingLabel(const InputBinding& b, size_t index) {
    const std::string& label = !b.name.empty() ? b.name : b.id;
    return label.empty() ? fmt::format("binding #{}", index)
                         : fmt::format("binding #{} \"{}\"", index, label);
}

struct PendingAction {
    InputAction* action;
    bool press;
};

bool ReadMap(const Json& m, size_t mapIndex, const std::string& assetWhere, InputActionAsset& asset,
             std::unique_ptr<InputActionMap>& out, std::string& error) {
    const std::string mapWhere = fmt::format("{}: map #{}", assetWhere, mapIndex);
    if (!m.is_object()) return Reader(m, mapWhere, error).Fail("must be an object");
    Reader mr(m, mapWhere, error);
    const std::string mapName = mr.String("name");
    if (!mr.ok()) return false;
    if (mapName.empty()) return mr.Fail("has no \"name\"");
    if (asset.FindActionMap(mapName)) return mr.Fail(fmt::format("a second map \"{}\"", mapName));
    const std::string where = fmt::format("{}: map \"{}\"", assetWhere, mapName);
    Reader map(m, where, error);
    auto result = std::make_unique<InputActionMap>(mapName, map.String("id"));
    result->SetAsset(&asset);

    // Actions.
    std::vector<PendingAction> pending;
    const Json& actions = map.List("actions");
    for (size_t i = 0; i < actions.size() && map.ok(); ++i) {
        const Json& a = actions[i];
        if (!a.is_object()) return map.Fail(fmt::format("action #{} must be an object", i));
        Reader ar(a, fmt::format("{}, action #{}", where, i), error);
        const std::string name = ar.String("name");
        if (!ar.ok()) return false;
        if (name.empty()) return ar.Fail("has no \"name\"");
        if (result->FindAction(name)) return ar.Fail(fmt::format("a second action \"{}\"", name));
        Reader r(a, fmt::format("{}, action \"{}\"", where, name), error);
        InputActionType type = InputActionType::Button;
        const std::string typeText = r.String("type");
        if (r.ok() && !ParseType(typeText, type))
            return r.Fail(fmt::format("type \"{}\" is not Value, Button or PassThrough", typeText));
        const std::string expected = r.String("expectedControlType");
        if (r.ok() && !expected.empty() && expected != "Vector2" && expected != "Button" &&
            expected != "Axis")
            return r.Fail(fmt::format(
                "expected control type \"{}\" is not supported (Vector2, Button, Axis or none)",
                expected));
        const std::string processors = Trim(r.String("processors"));
        if (r.ok() && !processors.empty())
            return r.Fail(fmt::format("processors \"{}\" are not supported", processors));
        const std::string interactions = r.String("interactions");
        bool press = false;
        if (r.ok() && !ParseInteraction(interactions, press))
            return r.Fail(fmt::format("interaction \"{}\" is not supported (only Press or none)",
                                      interactions));
        const bool initialStateCheck = r.Bool("initialStateCheck", type == InputActionType::Value);
        if (!r.ok()) return false;
        auto action = std::make_unique<InputAction>(name, type, r.String("id"));
        action->SetDetails(expected, processors, interactions, initialStateCheck);
        pending.push_back({result->AddAction(std::move(action)), press});
    }
    if (!map.ok()) return false;

    // Bindings.
    std::vector<InputBinding> bindings;
    const Json& list = map.List("bindings");
    for (size_t i = 0; i < list.size() && map.ok(); ++i) {
        const Json& j = list[i];
        if (!j.is_object()) return map.Fail(fmt::format("binding #{} must be an object", i));
        Reader br(j, fmt::format("{}, binding #{}", where, i), error);
        InputBinding b;
        b.name = br.String("name");
        b.id = br.String("id");
        if (!br.ok()) return false;
        Reader r(j, fmt::format("{}, {}", where, BindingLabel(b, i)), error);
        b.path = r.String("path");
        b.interactions = r.String("interactions");
        b.processors = r.String("processors");
        b.groups = r.String("groups");
        b.action = r.String("action");
        b.isComposite = r.Bool("isComposite", false);
        b.isPartOfComposite = r.Bool("isPartOfComposite", false);
        if (!r.ok()) return false;
        if (b.isComposite || b.isPartOfComposite)
            return r.Fail("composite bindings are not supported");
        const ControlPath* control = nullptr;
        for (const ControlPath& c : kControls)
            if (InputNames::EqualNoCase(Trim(b.path), c.path)) control = &c;
        if (!control)
            return r.Fail(fmt::format(
                "path \"{}\" is not supported (<Touchscreen>/primaryTouch/ followed by delta, "
                "position, startPosition or press)",
                b.path));
        bool press = false;
        if (!ParseInteraction(b.interactions, press))
            return r.Fail(fmt::format("interaction \"{}\" is not supported (only Press or none)",
                                      b.interactions));
        if (!Trim(b.processors).empty())
            return r.Fail(fmt::format("processors \"{}\" are not supported", b.processors));
        if (b.action.empty()) return r.Fail("names no \"action\"");
        InputAction* action = result->FindAction(b.action);
        if (!action) return r.Fail(fmt::format("action \"{}\" is not in the map", b.action));
        const std::string& expected = action->expectedControlType();
        const bool isButton = std::string_view(control->controlType) == "Button";
        if ((expected == "Vector2" && isButton) ||
            ((expected == "Button" || expected == "Axis") && !isButton))
            return r.Fail(fmt::format("action \"{}\" expects a {} but \"{}\" gives a {}",
                                      action->name(), expected, b.path, control->controlType));
        b.path = control->path;
        bindings.push_back(std::move(b));
    }
    if (!map.ok()) return false;

    result->SetBindings(std::move(bindings));
    const auto& stored = result->bindings();
    for (size_t i = 0; i < stored.size(); ++i) {
        InputAction* action = result->FindAction(stored[i].action);
        bool press = false;
        ParseInteraction(stored[i].interactions, press);
        for (const PendingAction& p : pending)
            if (p.action == action) press = press || p.press;
        InputAction::Control control = InputAction::Control::Delta;
        for (const ControlPath& c : kControls)
            if (stored[i].path == c.path) control = c.control;
        action->AddBinding(&stored[i], control, press);
    }
    out = std::move(result);
    return true;
}

bool ReadControlScheme(const Json& s, size_t index, const std::string& where,
                       InputControlScheme& out, std::string& error) {
    Reader r(s, fmt::format("{}: control scheme #{}", where, index), error);
    if (!s.is_object()) return r.Fail("must be an object");
    out.name = r.String("name");
    out.bindingGroup = r.String("bindingGroup");
    const Json& devices = r.List("devices");
    for (size_t i = 0; i < devices.size() && r.ok(); ++i) {
        if (!devices[i].is_object()) return r.Fail(fmt::format("device #{} must be an object", i));
        Reader d(devices[i], fmt::format("{}, device #{}", r.where(), i), error);
        out.devices.push_back(d.String("devicePath"));
    }
    return r.ok();
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json,
                                                             std::string& error) {
    error.clear();
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        error = "input actions: the text is not valid JSON";
        return nullptr;
    }
    if (!root.is_object()) {
        error = "input actions: the text must be a JSON object";
        return nullptr;
    }
    auto asset = std::make_unique<InputActionAsset>();
    Reader r(root, "input actions", error);
    asset->_name = r.String("name");
    const std::string where = asset->_name.empty()
                                  ? std::string("input actions")
                                  : fmt::format("input actions \"{}\"", asset->_name);
    const Json& maps = r.List("maps");
    for (size_t i = 0; i < maps.size() && error.empty(); ++i) {
        std::unique_ptr<InputActionMap> map;
        if (!ReadMap(maps[i], i, where, *asset, map, error)) break;
        asset->_maps.push_back(std::move(map));
    }
    const Json& schemes = r.List("controlSchemes");
    for (size_t i = 0; i < schemes.size() && error.empty(); ++i) {
        InputControlScheme scheme;
        if (ReadControlScheme(schemes[i], i, where, scheme, error))
            asset->_controlSchemes.push_back(std::move(scheme));
    }
    if (!error.empty()) return nullptr;

    for (const auto& map : asset->_maps) {
        for (const auto& a : map->actions()) asset->_actions.push_back(a.get());
        for (const InputBinding& b : map->bindings()) {
            asset->_bindings.push_back(&b);
            asset->_bindingActions.push_back(map->FindAction(b.action));
        }
    }
    return asset;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId,
                                                bool throwIfNotFound) const {
    for (const auto& m : _maps)
        if (InputNames::Matches(m->name(), m->id(), nameOrId)) return m.get();
    if (throwIfNotFound) Log::Error("Cannot find action map '{}' in '{}'", nameOrId, _name);
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    const size_t slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash)))
            found = map->FindAction(nameOrId.substr(slash + 1));
    } else {
        for (const auto& m : _maps)
            if ((found = m->FindAction(nameOrId))) break;
    }
    if (!found && throwIfNotFound) Log::Error("Cannot find action '{}' in '{}'", nameOrId, _name);
    return found;
}

bool InputActionAsset::Contains(const InputAction* action) const {
    return action && std::find(_actions.begin(), _actions.end(), action) != _actions.end();
}

int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    for (size_t i = 0; i < _bindings.size(); ++i) {
        if (_bindings[i]->Matches(mask)) {
            action = _bindingActions[i];
            return static_cast<int>(i);
        }
    }
    action = nullptr;
    return -1;
}

void InputActionAsset::Enable() {
    for (const auto& m : _maps) m->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& m : _maps) m->Disable();
}

bool InputActionAsset::enabled() const {
    for (const auto& m : _maps)
        if (m->enabled()) return true;
    return false;
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    _bindingMask = std::move(mask);
    ApplyFilter();
}

void InputActionAsset::SetDevices(std::optional<std::vector<std::string>> devices) {
    _devices = std::move(devices);
    ApplyFilter();
}

void InputActionAsset::ApplyFilter() {
    for (InputAction* a : _actions) a->ApplyFilter(_bindingMask, _devices);
}

}  // namespace Engine
