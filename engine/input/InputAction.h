// An input action: a named value fed by touchscreen bindings, with started, performed and
// canceled callbacks that run during the input update.
//
// How an action moves through its phases:
//  - a value action ("Value" type, no interaction): started (then performed at once) when
//    its control leaves its default, performed whenever the control changes (for a delta:
//    every input update in which the touch moved), canceled when it is back to its default;
//  - the "Press" interaction, a "Button" action, or a value action on the press control:
//    started and performed when the touch goes down, canceled when it lifts;
//  - "PassThrough": performed on every change, never started or canceled.
// Disabling an action that is in progress cancels it first.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBinding.h"
#include "engine/reactive/Subscription.h"

namespace Engine {

class InputActionMap;
class Touchscreen;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

class InputAction {
public:
    // What a callback receives: the phase it was called for and the action's value then.
    class CallbackContext {
    public:
        InputAction* action() const { return _action; }
        InputActionPhase phase() const { return _phase; }
        bool started() const { return _phase == InputActionPhase::Started; }
        bool performed() const { return _phase == InputActionPhase::Performed; }
        bool canceled() const { return _phase == InputActionPhase::Canceled; }
        // Game time of the input update.
        double time() const { return _time; }
        // The path of the binding that drove the action.
        const std::string& controlPath() const;
        // Vector2, or float (the vector's length; 1 or 0 for the press).
        template <class T>
        T ReadValue() const;

    private:
        friend class InputAction;
        InputAction* _action = nullptr;
        InputActionPhase _phase = InputActionPhase::Waiting;
        Vector2 _value{0.f};
        double _time = 0;
        const InputBinding* _binding = nullptr;
    };
    using Callback = std::function<void(const CallbackContext&)>;

    // The receivers of one phase, called in the order they were added. Each is a
    // subscription: it ends when its handle is disposed or when the object it is tied to
    // (`.AddTo(*this)`) is destroyed, and that object is the one the error boundary reports and
    // disables when the receiver throws. A receiver may add or end receivers, or disable or
    // destroy the action, from within its call; receivers added then wait for the next call.
    class Event {
    public:
        Subscription Add(Callback callback);
        // Ends every receiver.
        void Clear();
        // Receivers still attached.
        size_t count() const;

    private:
        friend class InputAction;
        struct Entry : detail::SubscriptionSlot {
            uint64_t serial = 0;
            Callback fn;  // kept while a call runs, even once ended
        };
        void Invoke(const CallbackContext& context, const bool& alive);
        void Compact();
        std::vector<std::shared_ptr<Entry>> _entries;
        uint64_t _next = 1;
        int _invoking = 0;
    };

    // Control paths the actions understand (all on the primary touch).
    enum class Control { Position, Delta, StartPosition, Press };

    InputAction(std::string name, InputActionType type, std::string id = {});
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return _name; }
    const std::string& id() const { return _id; }
    InputActionType type() const { return _type; }
    const std::string& expectedControlType() const { return _expectedControlType; }
    const std::string& processors() const { return _processors; }
    const std::string& interactions() const { return _interactions; }
    bool initialStateCheck() const { return _initialStateCheck; }
    InputActionMap* actionMap() const { return _map; }
    // The bindings of the action, in file order.
    std::vector<const InputBinding*> bindings() const;

    Event& started() { return _started; }
    Event& performed() { return _performed; }
    Event& canceled() { return _canceled; }

    void Enable();
    void Disable();
    bool enabled() const { return _enabled; }
    InputActionPhase phase() const { return _phase; }
    bool inProgress() const {
        return _phase == InputActionPhase::Started || _phase == InputActionPhase::Performed;
    }
    // The current value while the action is in progress; zero otherwise.
    template <class T>
    T ReadValue() const;

    // --- used by the asset and the input system ----------------------------------------
    // A binding to one of the touch controls; `press` when the binding uses "Press".
    void AddBinding(const InputBinding* binding, Control control, bool press);
    void SetActionMap(InputActionMap* map) { _map = map; }
    void SetDetails(std::string expectedControlType, std::string processors,
                    std::string interactions, bool initialStateCheck);
    // Bindings outside the mask or the device list take no part.
    void ApplyFilter(const std::optional<InputBinding>& mask,
                     const std::optional<std::vector<std::string>>& devices);
    void Evaluate(const Touchscreen& device);
    // The runtime went away: the action is disabled without callbacks.
    void ForgetEnabled();

private:
    struct Bound {
        const InputBinding* binding;
        Control control;
        bool press;
        bool active = true;
        Vector2 last{0.f};
    };
    // Fires one phase; false when the action was disabled or destroyed by a receiver.
    bool Fire(InputActionPhase phase, Event& event, const Bound& bound);

    std::string _name, _id, _expectedControlType, _processors, _interactions;
    InputActionType _type;
    bool _initialStateCheck = false;
    InputActionMap* _map = nullptr;
    std::vector<Bound> _bound;
    Event _started, _performed, _canceled;
    bool _enabled = false;
    bool _initialCheckPending = false;
    InputActionPhase _phase = InputActionPhase::Disabled;
    Vector2 _value{0.f};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

template <>
Vector2 InputAction::ReadValue<Vector2>() const;
template <>
float InputAction::ReadValue<float>() const;
template <>
Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const;
template <>
float InputAction::CallbackContext::ReadValue<float>() const;

}  // namespace Engine
