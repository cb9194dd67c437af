// The input update of every frame: consumes the platform's pointer events, updates the
// touchscreen, then runs the enabled input actions (whose callbacks fire from here, on
// the main thread, before Update).
#pragma once
#include <vector>

namespace Engine {

class InputAction;
class Touchscreen;

class InputSystem {
public:
    // Where the input update runs within Phase::Input (after the platform's event pump at
    // 0 and the scripted input at 50, before the UI event system at 200).
    static constexpr int kUpdateOrder = 100;

    // Hooks the input update into the current runtime. Idempotent; the touchscreen, the
    // actions, the scripted player and the recorder call it on first use.
    static void Install();
    static bool installed();

    // When on, the mouse's left button and a pen act as the touchscreen.
    static void SetTouchSimulation(bool enabled);
    static bool touchSimulation();

    // The current runtime's touchscreen.
    static Touchscreen& touchscreen();

    // --- used by InputAction ---------------------------------------------------------
    static void AddEnabledAction(InputAction* action);
    static void RemoveEnabledAction(InputAction* action);

    // The devices and enabled actions of one runtime (see RuntimeSystem).
    struct State;

private:
    static void Update(State& st);
};

}  // namespace Engine
