// Phases and callbacks of input actions.
#include "engine/input/InputAction.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/reactive/ErrorBoundary.h"

namespace Engine {

namespace {

// Turns the state of the primary touch into action phases and calls the receivers of each phase.
// Evaluate samples the active bindings with Read, picks one as the driver and passes it to Fire,
// which sets the phase and hands a context to Event::Invoke. A receiver may disable or destroy the
// action meanwhile, so code that goes on after Fire must stop when it returns false. Enable and
// Disable keep the action's place in InputSystem's list and reset its phase and value.
const std::string kNoPath;

struct Reading {
    Vector2 value{0.f};
    bool actuated = false;
    bool changed = false;
    bool began = false;
    bool released = false;
    bool pressed = false;
};

// The began, released and pressed flags come from the touch whatever the control is, so a position
// or delta binding can also act as a press.
Reading Read(const TouchControl& touch, InputAction::Control control, Vector2 last) {
    Reading r;
    r.began = touch.wasPressedThisFrame();
    r.released = touch.wasReleasedThisFrame();
    r.pressed = touch.isPressed();
    switch (control) {
        case InputAction::Control::Position:
            r.value = touch.position();
            break;
        case InputAction::Control::StartPosition:
            r.value = touch.startPosition();
            break;
        case InputAction::Control::Delta:
            r.value = touch.delta();
            break;
        case InputAction::Control::Press:
            r.value = Vector2{touch.isPressed() ? 1.f : 0.f, 0.f};
            break;
    }
    r.actuated = r.value != Vector2{0.f};
    // Each update's movement is a fresh sample, even when it equals the previous one.
    r.changed =
        r.value != last || (control == InputAction::Control::Delta && touch.movedThisFrame());
    // A tap that starts and lifts within one update reads 0 before and 0 after, so the value alone
    // would hide it; the edge flags make it count as a change.
    if (control == InputAction::Control::Press) r.changed = r.changed || r.began || r.released;
    return r;
}

}  // namespace

// --- Event ------------------------------------------------------------------------------

Subscription InputAction::Event::Add(Callback callback) {
    if (_invoking == 0) Compact();
    auto entry = std::make_shared<Entry>();
    entry->serial = _next++;
    entry->fn = std::move(callback);
    _entries.push_back(entry);
    return Subscription(entry);
}

void InputAction::Event::Clear() {
    for (auto& e : _entries) e->active = false;
    _entries.clear();
}

size_t InputAction::Event::count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const auto& e) {
        return e->active && !e->OwnerGone();
    }));
}

// Ended receivers leave the list only between calls, so that no index moves under one.
void InputAction::Event::Compact() {
    std::erase_if(_entries, [](const auto& e) { return !e->active || e->OwnerGone(); });
}

void InputAction::Event::Invoke(const CallbackContext& context, const bool& alive) {
    const uint64_t last = _next - 1;  // receivers added during the call wait for the next one
    ++_invoking;
    for (size_t i = 0; i < _entries.size(); ++i) {
        std::shared_ptr<Entry> entry = _entries[i];  // the call may end it
        // With _next at 4, last is 3; a receiver added during the call gets serial 4 and ends the
        // loop. Serials rise along the list, so nothing after it is due either.
        if (entry->serial > last) break;
        if (!entry->active || entry->OwnerGone()) continue;
        Guard(entry->LiveOwner(), "an input action callback", [&] { entry->fn(context); });
        // Must come before any further member access: _entries and _invoking died with the action,
        // while Fire's own shared pointer keeps `alive` readable.
        if (!alive) return;  // the action (and this list) is gone
    }
    if (--_invoking == 0) Compact();
}

// --- CallbackContext --------------------------------------------------------------------

const std::string& InputAction::CallbackContext::controlPath() const {
    return _binding ? _binding->path : kNoPath;
}

template <>
Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const {
    return _value;
}
template <>
float InputAction::CallbackContext::ReadValue<float>() const {
    return glm::length(_value);
}

// --- InputAction ------------------------------------------------------------------------

InputAction::InputAction(std::string name, InputActionType type, std::string id)
    : _name(std::move(name)), _id(std::move(id)), _type(type) {}

// Clears the flag that Fire and Disable check after their callbacks, so a call still on the stack
// learns that the members are gone. No canceled callback is made here.
InputAction::~InputAction() {
    *_alive = false;
    if (_enabled) InputSystem::RemoveEnabledAction(this);
}

std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> out;
    for (const Bound& b : _bound) out.push_back(b.binding);
    return out;
}

// The pointer is kept, so the binding must outlive its use here. Evaluate prefers bindings that
// were added earlier.
void InputAction::AddBinding(const InputBinding* binding, Control control, bool press) {
    _bound.push_back(Bound{binding, control, press});
}

void InputAction::SetDetails(std::string expectedControlType, std::string processors,
                             std::string interactions, bool initialStateCheck) {
    _expectedControlType = std::move(expectedControlType);
    _processors = std::move(processors);
    _interactions = std::move(interactions);
    _initialStateCheck = initialStateCheck;
}

void InputAction::ApplyFilter(const std::optional<InputBinding>& mask,
                              const std::optional<std::vector<std::string>>& devices) {
    for (Bound& b : _bound) {
        b.active = !mask || b.binding->Matches(*mask);
        if (b.active && devices) {
            const std::string& path = b.binding->path;
            // "<Touchscreen>/primaryTouch/press" gives "<Touchscreen>", which must equal a list
            // entry exactly. A list that is present but empty switches all bindings off.
            const std::string device = path.substr(0, path.find('/'));
            b.active = std::find(devices->begin(), devices->end(), device) != devices->end();
        }
    }
}

void InputAction::Enable() {
    if (_enabled) return;
    _enabled = true;
    _phase = InputActionPhase::Waiting;
    _value = Vector2{0.f};
    _initialCheckPending = true;
    // Values seen before the action was enabled are not changes it has to report.
    if (const Touchscreen* device = Touchscreen::current())
        for (Bound& b : _bound)
            b.last = Read(device->primaryTouch(), b.control, Vector2{0.f}).value;
    InputSystem::AddEnabledAction(this);
}

void InputAction::Disable() {
    if (!_enabled) return;
    _enabled = false;
    InputSystem::RemoveEnabledAction(this);
    // The action is already off and unregistered here, so a receiver that calls Enable registers
    // it anew. _value is still the last one, for receivers to read.
    if (inProgress() && !_bound.empty()) {
        const std::shared_ptr<bool> alive = _alive;
        Fire(InputActionPhase::Canceled, _canceled, _bound.front());
        if (!*alive || _enabled) return;  // destroyed, or enabled again by a receiver
    }
    _phase = InputActionPhase::Disabled;
    _value = Vector2{0.f};
}

void InputAction::ForgetEnabled() {
    _enabled = false;
    _phase = InputActionPhase::Disabled;
    _value = Vector2{0.f};
}

// Canceled counts as readable so that receivers of that phase still see the final value. A
// pass-through action stays in Performed after its first report, so its last value remains
// readable between changes.
template <>
Vector2 InputAction::ReadValue<Vector2>() const {
    return inProgress() || _phase == InputActionPhase::Canceled ? _value : Vector2{0.f};
}
template <>
float InputAction::ReadValue<float>() const {
    return glm::length(ReadValue<Vector2>());
}

bool InputAction::Fire(InputActionPhase phase, Event& event, const Bound& bound) {
    _phase = phase;
    CallbackContext context;
    context._action = this;
    context._phase = phase;
    context._value = _value;
    context._time = Time::timeAsDouble();
    context._binding = bound.binding;
    const std::shared_ptr<bool> alive = _alive;
    event.Invoke(context, *alive);
    // The order of the test matters: _enabled can be read only while the action exists.
    return *alive && _enabled;
}

void InputAction::Evaluate(const Touchscreen& device) {
    if (!_enabled) return;
    const TouchControl& touch = device.primaryTouch();
    // The first active binding with something to report drives the action.
    Bound* driver = nullptr;
    Reading reading;
    for (Bound& b : _bound) {
        if (!b.active) continue;
        const Reading r = Read(touch, b.control, b.last);
        // Updated for each active binding, not just the driver, so that an old change is not
        // reported later when another binding takes over.
        b.last = r.value;
        // An idle first binding still becomes the driver, since the cancel paths below need a
        // reading. A later one replaces it only if it has something to report and the chosen one
        // has not.
        if (!driver || (!reading.actuated && !reading.changed && (r.actuated || r.changed))) {
            driver = &b;
            reading = r;
        }
    }
    if (!driver) return;
    // Happens once after Enable: lets the action react to a touch or value that was already there
    // and so would not read as new.
    const bool initialCheck = _initialCheckPending && _initialStateCheck;
    _initialCheckPending = false;
    const Bound& b = *driver;

    if (_type == InputActionType::PassThrough) {
        if (reading.changed || (initialCheck && reading.actuated)) {
            _value = reading.value;
            Fire(InputActionPhase::Performed, _performed, b);
        }
        return;
    }

    const bool byPress = b.press || _type == InputActionType::Button || b.control == Control::Press;
    if (byPress) {
        // The touch going down starts the action and lifting it ends it. A touch that ended
        // and a new one that began in the same update end the old press first.
        if (inProgress() && reading.released && reading.began) {
            _value = reading.value;
            if (!Fire(InputActionPhase::Canceled, _canceled, b)) return;
            _phase = InputActionPhase::Waiting;
        }
        const bool starts = reading.began || (initialCheck && reading.pressed);
        if (_phase == InputActionPhase::Waiting && starts) {
            // A tap within one update has already lifted; the press still reads as down.
            _value = b.control == Control::Press ? Vector2{1.f, 0.f} : reading.value;
            if (!Fire(InputActionPhase::Started, _started, b)) return;
            if (!Fire(InputActionPhase::Performed, _performed, b)) return;
        }
        // After a tap within one update the phase is Performed but the touch is up, so Started,
        // Performed and Canceled all come from this one call.
        if (inProgress() && !reading.pressed) {
            _value = reading.value;
            if (!Fire(InputActionPhase::Canceled, _canceled, b)) return;
            _phase = InputActionPhase::Waiting;
            _value = Vector2{0.f};
        }
        return;
    }

    if (reading.actuated) {
        if (_phase == InputActionPhase::Waiting) {
            // Enable recorded an already non-zero value as `last`, so it reads as unchanged and
            // the action waits for the first change unless the initial check applies.
            if (!reading.changed && !initialCheck) return;
            _value = reading.value;
            if (!Fire(InputActionPhase::Started, _started, b)) return;
            Fire(InputActionPhase::Performed, _performed, b);
        } else if (reading.changed) {
            _value = reading.value;
            Fire(InputActionPhase::Performed, _performed, b);
        }
    } else if (inProgress()) {
        // For a delta, (3,0) fires Started and Performed, (4,1) fires Performed, and (0,0) gets
        // here and fires Canceled with a zero value.
        _value = reading.value;
        if (!Fire(InputActionPhase::Canceled, _canceled, b)) return;
        _phase = InputActionPhase::Waiting;
        _value = Vector2{0.f};
    }
}

}  // namespace Engine
