// The screen UI's place in the frame: canvas fitting and pointer events in Phase::Input
// (before and at the event system's order), layout after LateUpdate, drawing in
// Phase::Render after the 3D scene. Installed by the first canvas, raycaster or event
// system of a runtime; its state belongs to that runtime.
#pragma once
#include <vector>

namespace Engine {

class BaseRaycaster;
class Canvas;

class UISystem {
public:
    static constexpr int kCanvasUpdateOrder = 150;  // Phase::Input, before the events
    static constexpr int kLayoutOrder = 1000;       // Phase::LateUpdate, after the game's
    static constexpr int kRenderOrder = 100;        // Phase::Render, after the 3D scene

    static void Install();
    static bool installed();

    static void Add(Canvas* c);
    static void Remove(Canvas* c);
    static void Add(BaseRaycaster* r);
    static void Remove(BaseRaycaster* r);
    // Enabled canvases and raycasters of the current runtime, in enabling order.
    static const std::vector<Canvas*>& canvases();
    static const std::vector<BaseRaycaster*>& raycasters();

    // The UI of one runtime (see RuntimeSystem).
    struct State;
};

}  // namespace Engine
