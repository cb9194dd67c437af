// The screen UI's place in the frame: canvas fitting and pointer events in Phase::Input
// (before and at the event system's order), layout after LateUpdate, drawing in
// Phase::Render after the 3D scene. Installed by the first canvas, raycaster or event
// system of a runtime; it forgets everything on shutdown.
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
    static bool installed() { return s_installed; }

    static void Add(Canvas* c);
    static void Remove(Canvas* c);
    static void Add(BaseRaycaster* r);
    static void Remove(BaseRaycaster* r);
    // Enabled canvases and raycasters, in enabling order.
    static const std::vector<Canvas*>& canvases() { return s_canvases; }
    static const std::vector<BaseRaycaster*>& raycasters() { return s_raycasters; }

private:
    static void Render();
    static void Shutdown();

    static inline bool s_installed = false;
    static inline std::vector<Canvas*> s_canvases;
    static inline std::vector<BaseRaycaster*> s_raycasters;
};

}  // namespace Engine
