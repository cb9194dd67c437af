// Reading input-action assets from JSON, and the asset-wide lookups.
#include "engine/input/InputActionAsset.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/input/InputNames.h"

namespace Engine {

namespace {

// Builds input-action assets from JSON and answers lookups across their maps. FromJson has the
// reader fill plain structs that mirror the file, and ReadMap checks each map and turns it into
// actions with bindings attached. Errors gather in the shared reader, and a single one makes the
// whole load fail. On success FromJson fills flat lists of actions and bindings, which
// FindBinding, Contains and the mask and device filters then work on.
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

// Text of nothing but whitespace gives "". For " Press " a is 1 and b is 5, so the five characters
// from index 1 remain.
std::string Trim(std::string s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// "" -> no interaction, "Press" or "Press()" -> press; anything else is refused.
bool ParseInteraction(const std::string& text, bool& press) {
    const std::string t = Trim(text);
    // Set before the text is checked: "Hold" leaves press true and returns false, so press means
    // something only when the result is true.
    press = !t.empty();
    return t.empty() || InputNames::EqualNoCase(t, "Press") ||
           InputNames::EqualNoCase(t, "Press()");
}

// A missing type means Button. On an unknown one `type` keeps the value the caller gave it.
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

// The file's form, as its fields (the layout the action editor writes).
struct ActionFile {
    std::string name, type, id, expectedControlType, processors, interactions;
    bool initialStateCheck = false;  // when left out: true for Value actions
};
struct BindingFile {
    std::string name, id, path, interactions, processors, groups, action;
    bool isComposite = false;
    bool isPartOfComposite = false;
};
struct MapFile {
    std::string name, id;
    std::vector<ActionFile> actions;
    std::vector<BindingFile> bindings;
};
struct DeviceFile {
    std::string devicePath;
    bool isOptional = false;
    bool isOR = false;
};
struct SchemeFile {
    std::string name, bindingGroup;
    std::vector<DeviceFile> devices;
};
struct ActionsFile {
    std::string name;
    std::vector<MapFile> maps;
    std::vector<SchemeFile> controlSchemes;
};
// The string is the JSON key and the pointer is the member it fills; a new member needs a line
// here to be read from the file.
DD_RECORD(ActionFile) {
    f.Field("name", &ActionFile::name);
    f.Field("type", &ActionFile::type);
    f.Field("id", &ActionFile::id);
    f.Field("expectedControlType", &ActionFile::expectedControlType);
    f.Field("processors", &ActionFile::processors);
    f.Field("interactions", &ActionFile::interactions);
    f.Field("initialStateCheck", &ActionFile::initialStateCheck);
}
DD_RECORD(BindingFile) {
    f.Field("name", &BindingFile::name);
    f.Field("id", &BindingFile::id);
    f.Field("path", &BindingFile::path);
    f.Field("interactions", &BindingFile::interactions);
    f.Field("processors", &BindingFile::processors);
    f.Field("groups", &BindingFile::groups);
    f.Field("action", &BindingFile::action);
    f.Field("isComposite", &BindingFile::isComposite);
    f.Field("isPartOfComposite", &BindingFile::isPartOfComposite);
}
DD_RECORD(MapFile) {
    f.Field("name", &MapFile::name);
    f.Field("id", &MapFile::id);
    f.Field("actions", &MapFile::actions);
    f.Field("bindings", &MapFile::bindings);
}
DD_RECORD(DeviceFile) {
    f.Field("devicePath", &DeviceFile::devicePath);
    f.Field("isOptional", &DeviceFile::isOptional);
    f.Field("isOR", &DeviceFile::isOR);
}
DD_RECORD(SchemeFile) {
    f.Field("name", &SchemeFile::name);
    f.Field("bindingGroup", &SchemeFile::bindingGroup);
    f.Field("devices", &SchemeFile::devices);
}
DD_RECORD(ActionsFile) {
    f.Field("name", &ActionsFile::name);
    f.Field("maps", &ActionsFile::maps);
    f.Field("controlSchemes", &ActionsFile::controlSchemes);
}

// Remembers an action's own "Press" until its bindings are attached. The map owns the action.
struct PendingAction {
    InputAction* action;
    bool press;
};

constexpr const char* kInteractionExpected = "expected \"Press\" or nothing";

// One map of the file at `path`; `json` is its part of the document (for keys left out).
std::unique_ptr<InputActionMap> ReadMap(const MapFile& m, const nlohmann::json& json,
                                        const std::string& path, InputActionAsset& asset,
                                        AssetReader& reader) {
    if (m.name.empty()) {
        reader.Error(path + "/name", "expected the map's name");
        return nullptr;
    }
    // FromJson adds each finished map to the asset before it reads the next, so this finds
    // duplicates from earlier in the file.
    if (asset.FindActionMap(m.name)) {
        reader.Error(path + "/name",
                     fmt::format("expected a name no other map has, got \"{}\"", m.name));
        return nullptr;
    }
    auto result = std::make_unique<InputActionMap>(m.name, m.id);
    result->SetAsset(&asset);

    std::vector<PendingAction> pending;
    // An error here does not end the loop, so one load can report several; the reader.ok() test
    // after the bindings then drops the map. A binding that names a skipped action gets an error
    // of its own.
    for (size_t i = 0; i < m.actions.size(); ++i) {
        const ActionFile& a = m.actions[i];
        const std::string at = fmt::format("{}/actions/{}", path, i);
        if (a.name.empty()) {
            reader.Error(at + "/name", "expected the action's name");
            continue;
        }
        if (result->FindAction(a.name)) {
            reader.Error(
                at + "/name",
                fmt::format("expected a name no other action of the map has, got \"{}\"", a.name));
            continue;
        }
        InputActionType type = InputActionType::Button;
        if (!ParseType(a.type, type))
            reader.Error(
                at + "/type",
                fmt::format("expected \"Value\", \"Button\" or \"PassThrough\", got \"{}\"",
                            a.type));
        // Case matters here, unlike for the type: "vector2" is refused.
        if (!a.expectedControlType.empty() && a.expectedControlType != "Vector2" &&
            a.expectedControlType != "Button" && a.expectedControlType != "Axis")
            reader.Error(
                at + "/expectedControlType",
                fmt::format("expected \"Vector2\", \"Button\", \"Axis\" or nothing, got \"{}\"",
                            a.expectedControlType));
        const std::string processors = Trim(a.processors);
        if (!processors.empty())
            reader.Error(at + "/processors",
                         fmt::format("expected no processors, got \"{}\"", processors));
        bool press = false;
        if (!ParseInteraction(a.interactions, press))
            reader.Error(at + "/interactions",
                         fmt::format("{}, got \"{}\"", kInteractionExpected, a.interactions));
        // Indexes match m.actions, which was filled from this array, so the key exists whenever
        // the loop body runs. The raw JSON is needed because the struct cannot tell a left-out
        // flag from a written false.
        const auto& aj = json["actions"][i];
        const bool initialStateCheck =
            aj.contains("initialStateCheck") ? a.initialStateCheck : type == InputActionType::Value;
        auto action = std::make_unique<InputAction>(a.name, type, a.id);
        action->SetDetails(a.expectedControlType, processors, a.interactions, initialStateCheck);
        pending.push_back({result->AddAction(std::move(action)), press});
    }

    // Collected here first and given to the map in one go, because pointers to the stored elements
    // are handed out afterwards and a growing vector would move them.
    std::vector<InputBinding> bindings;
    for (size_t i = 0; i < m.bindings.size(); ++i) {
        const BindingFile& bf = m.bindings[i];
        const std::string at = fmt::format("{}/bindings/{}", path, i);
        if (bf.isComposite || bf.isPartOfComposite) {
            reader.Error(at + (bf.isComposite ? "/isComposite" : "/isPartOfComposite"),
                         "expected false: composite bindings are not supported");
            continue;
        }
        const ControlPath* control = nullptr;
        for (const ControlPath& c : kControls)
            if (InputNames::EqualNoCase(Trim(bf.path), c.path)) control = &c;
        if (!control) {
            reader.Error(at + "/path",
                         fmt::format("expected <Touchscreen>/primaryTouch/ followed by delta, "
                                     "position, startPosition or press, got \"{}\"",
                                     bf.path));
            continue;
        }
        bool press = false;
        if (!ParseInteraction(bf.interactions, press)) {
            reader.Error(at + "/interactions",
                         fmt::format("{}, got \"{}\"", kInteractionExpected, bf.interactions));
            continue;
        }
        if (!Trim(bf.processors).empty()) {
            reader.Error(at + "/processors",
                         fmt::format("expected no processors, got \"{}\"", bf.processors));
            continue;
        }
        InputAction* action = bf.action.empty() ? nullptr : result->FindAction(bf.action);
        if (!action) {
            reader.Error(at + "/action",
                         fmt::format("expected the name or id of an action of the map, got \"{}\"",
                                     bf.action));
            continue;
        }
        const std::string& expected = action->expectedControlType();
        const bool isButton = std::string_view(control->controlType) == "Button";
        // An "Axis" action accepts the press control but not delta, which gives a Vector2; a
        // "Vector2" action refuses press. An action with no expected type accepts any control in
        // the table.
        if ((expected == "Vector2" && isButton) ||
            ((expected == "Button" || expected == "Axis") && !isButton)) {
            reader.Error(
                at + "/path",
                fmt::format("expected a control giving a {} for action \"{}\", got \"{}\" (a {})",
                            expected, action->name(), bf.path, control->controlType));
            continue;
        }
        InputBinding b;
        b.name = bf.name;
        b.id = bf.id;
        // The table's spelling replaces the file's: "<touchscreen>/primarytouch/PRESS" is stored
        // as "<Touchscreen>/primaryTouch/press". The exact comparison further down and the device
        // filter in InputAction::ApplyFilter rely on this.
        b.path = control->path;
        b.interactions = bf.interactions;
        b.processors = bf.processors;
        b.groups = bf.groups;
        b.action = bf.action;
        bindings.push_back(std::move(b));
    }
    // Nothing is attached unless the reader is free of errors, so the code below can rely on each
    // binding having a known action, path and interaction.
    if (!reader.ok()) return nullptr;

    result->SetBindings(std::move(bindings));
    // From here on the actions, and later the asset, hold pointers to these elements, so the list
    // must not be changed or resized while they are in use.
    const auto& stored = result->bindings();
    for (size_t i = 0; i < stored.size(); ++i) {
        InputAction* action = result->FindAction(stored[i].action);
        bool press = false;
        ParseInteraction(stored[i].interactions, press);
        // "Press" on the action applies to all its bindings, while "Press" on a binding applies to
        // that one alone.
        for (const PendingAction& p : pending)
            if (p.action == action) press = press || p.press;
        InputAction::Control control = InputAction::Control::Delta;
        for (const ControlPath& c : kControls)
            if (stored[i].path == c.path) control = c.control;
        // Called in file order, which sets the priority among bindings when InputAction::Evaluate
        // picks its driver.
        action->AddBinding(&stored[i], control, press);
    }
    return result;
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json,
                                                             std::string& error) {
    return FromJson(json, "input actions", error);
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json,
                                                             std::string_view file,
                                                             std::string& error) {
    error.clear();
    AssetReader reader(file);
    nlohmann::json root;
    ActionsFile data;
    if (!reader.Parse(json, root) || !reader.Read(root, data)) return reader.Fail(error);
    auto asset = std::make_unique<InputActionAsset>();
    asset->_name = data.name;
    // Errors within one map are gathered, but the first map that has any stops the loop, so later
    // maps are not looked at.
    for (size_t i = 0; i < data.maps.size() && reader.ok(); ++i) {
        auto map =
            ReadMap(data.maps[i], root["maps"][i], fmt::format("/maps/{}", i), *asset, reader);
        if (map) asset->_maps.push_back(std::move(map));
    }
    for (const SchemeFile& s : data.controlSchemes) {
        InputControlScheme scheme;
        scheme.name = s.name;
        scheme.bindingGroup = s.bindingGroup;
        for (const DeviceFile& d : s.devices) scheme.devices.push_back(d.devicePath);
        asset->_controlSchemes.push_back(std::move(scheme));
    }
    if (!reader.ok()) return reader.Fail(error);

    // _bindings and _bindingActions are filled in step, so one index serves both. They follow the
    // maps in file order: with two bindings in the first map, the first binding of the second map
    // has index 2. The pointers lead into maps the asset owns and must not outlive them.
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
    // With the flag set a miss is logged, but the caller still gets null and must check for it.
    if (throwIfNotFound) Log::Error("Cannot find action map '{}' in '{}'", nameOrId, _name);
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    const size_t slash = nameOrId.find('/');
    // "Player/Move" is split at the first slash: "Player" picks the map and "Move" the action in
    // it. The map lookup does not pass the flag on, so a miss is logged once, below.
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash)))
            found = map->FindAction(nameOrId.substr(slash + 1));
    } else {
        // Without a map name the first map that has the action wins, so an equal name in a later
        // map needs the slash form.
        for (const auto& m : _maps)
            if ((found = m->FindAction(nameOrId))) break;
    }
    if (!found && throwIfNotFound) Log::Error("Cannot find action '{}' in '{}'", nameOrId, _name);
    return found;
}

// Compares addresses, so an equally named action of another asset does not count; null gives
// false.
bool InputActionAsset::Contains(const InputAction* action) const {
    return action && std::find(_actions.begin(), _actions.end(), action) != _actions.end();
}

int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    // The index counts across all maps, in the order FromJson built. The first match wins; without
    // one, action is set to null and the result is -1.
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
    // No list admits all devices; a list that is present but empty admits none.
    _devices = std::move(devices);
    ApplyFilter();
}

// Passes both conditions each time, so a change to one keeps the other in force. A binding must
// satisfy both to take part.
void InputActionAsset::ApplyFilter() {
    for (InputAction* a : _actions) a->ApplyFilter(_bindingMask, _devices);
}

}  // namespace Engine
