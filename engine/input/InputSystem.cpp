// The input update and its registration with the runtime.
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/InputAction.h"
#include "engine/input/Touchscreen.h"
#include "engine/platform/PlatformEvents.h"

namespace Engine {

struct InputSystem::State : RuntimeSystem {
    explicit State(Runtime& runtime) {
        runtime.AddHook(Phase::Input, kUpdateOrder, [this] { Update(*this); });
        runtime.AddHook(Phase::Shutdown, 0, [this] {
            // The actions of assets that outlive the runtime go quiet without callbacks: the
            // objects that listened are gone.
            for (InputAction* a : actions)
                if (a) a->ForgetEnabled();
            actions.clear();
            PlatformEvents::Clear();
        });
    }
    Touchscreen device;
    bool touchSimulation = false;
    bool updating = false;
    std::vector<InputAction*> actions;  // null slots are removed actions
    bool actionsDirty = false;
};

Touchscreen& InputSystem::touchscreen() {
    if (State* st = Runtime::CurrentSystem<State>()) return st->device;
    // Without a runtime nothing updates it: a device that stays untouched.
    static Touchscreen idle;
    return idle;
}

void InputSystem::Install() {
    Runtime::CurrentSystem<State>();
}

bool InputSystem::installed() {
    const Runtime* rt = Runtime::Get();
    return rt && rt->FindSystem<State>();
}

bool InputSystem::touchSimulation() {
    const Runtime* rt = Runtime::Get();
    const State* st = rt ? rt->FindSystem<State>() : nullptr;
    return st && st->touchSimulation;
}

void InputSystem::SetTouchSimulation(bool enabled) {
    State* st = Runtime::CurrentSystem<State>();
    if (!st) return;
    if (st->touchSimulation && !enabled) st->device.CancelSimulatedTouch();
    st->touchSimulation = enabled;
}

void InputSystem::AddEnabledAction(InputAction* action) {
    State* st = Runtime::CurrentSystem<State>();
    if (st && std::find(st->actions.begin(), st->actions.end(), action) == st->actions.end())
        st->actions.push_back(action);
}

void InputSystem::RemoveEnabledAction(InputAction* action) {
    const Runtime* rt = Runtime::Get();
    State* st = rt ? rt->FindSystem<State>() : nullptr;
    if (!st) return;
    auto it = std::find(st->actions.begin(), st->actions.end(), action);
    if (it == st->actions.end()) return;
    if (st->updating) {
        *it = nullptr;  // the update loop is walking the list
        st->actionsDirty = true;
    } else {
        st->actions.erase(it);
    }
}

void InputSystem::Update(State& st) {
    Touchscreen& device = st.device;
    device.BeginUpdate();
    for (const PointerInput& e : PlatformEvents::Pending()) device.Process(e, st.touchSimulation);
    PlatformEvents::Clear();

    st.updating = true;
    // Actions enabled by a callback join at the next update.
    const size_t n = st.actions.size();
    for (size_t i = 0; i < n; ++i)
        if (InputAction* a = st.actions[i]) a->Evaluate(device);
    st.updating = false;
    if (st.actionsDirty) {
        std::erase(st.actions, nullptr);
        st.actionsDirty = false;
    }
}

}  // namespace Engine
