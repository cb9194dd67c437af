// The input update and its registration with the runtime.
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/InputAction.h"
#include "engine/input/Touchscreen.h"
#include "engine/platform/PlatformEvents.h"

namespace Engine {

Touchscreen& InputSystem::touchscreen() {
    static Touchscreen device;
    return device;
}

void InputSystem::Install() {
    if (s_installed) return;
    Runtime* runtime = Runtime::Get();
    if (!runtime) return;
    s_installed = true;
    runtime->AddHook(Phase::Input, kUpdateOrder, &InputSystem::Update);
    runtime->AddHook(Phase::Shutdown, 0, &InputSystem::Shutdown);
}

void InputSystem::SetTouchSimulation(bool enabled) {
    Install();
    if (s_touchSimulation && !enabled) touchscreen().CancelSimulatedTouch();
    s_touchSimulation = enabled;
}

void InputSystem::AddEnabledAction(InputAction* action) {
    Install();
    if (std::find(s_actions.begin(), s_actions.end(), action) == s_actions.end())
        s_actions.push_back(action);
}

void InputSystem::RemoveEnabledAction(InputAction* action) {
    auto it = std::find(s_actions.begin(), s_actions.end(), action);
    if (it == s_actions.end()) return;
    if (s_updating) {
        *it = nullptr;  // the update loop is walking the list
        s_actionsDirty = true;
    } else {
        s_actions.erase(it);
    }
}

void InputSystem::Update() {
    Touchscreen& device = touchscreen();
    device.BeginUpdate();
    for (const PointerInput& e : PlatformEvents::Pending()) device.Process(e, s_touchSimulation);
    PlatformEvents::Clear();

    s_updating = true;
    // Actions enabled by a callback join at the next update.
    const size_t n = s_actions.size();
    for (size_t i = 0; i < n; ++i)
        if (InputAction* a = s_actions[i]) a->Evaluate(device);
    s_updating = false;
    if (s_actionsDirty) {
        std::erase(s_actions, nullptr);
        s_actionsDirty = false;
    }
}

void InputSystem::Shutdown() {
    // The actions of assets that outlive the runtime go quiet without callbacks: the
    // objects that listened are gone.
    for (InputAction* a : s_actions)
        if (a) a->ForgetEnabled();
    s_actions.clear();
    s_actionsDirty = false;
    s_touchSimulation = false;
    s_installed = false;
    touchscreen().Reset();
    PlatformEvents::Clear();
}

}  // namespace Engine
