// The UI's pointer events: each frame (Phase::Input, after the touchscreen update) the
// primary touch (the mouse and the pen too, under touch simulation) is raycast through
// every enabled raycaster, and press, release, click, enter, exit and drag events go to
// the handlers on the topmost hit. An EventSystem component in the scene sets the drag
// threshold; without one the defaults apply.
#pragma once
#include "engine/assets/Reflection.h"
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class EventSystem : public Component {
public:
    // Where the event system runs within Phase::Input.
    static constexpr int kUpdateOrder = 200;

    // The enabled event system component, if the scene has one.
    static EventSystem* current();

    // Pixels a press must move before it becomes a drag.
    int pixelDragThreshold() const { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    // Asks every enabled raycaster about the pointer and ranks the hits, topmost first.
    static void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
    // True while the pointer is over an object that some raycaster reported.
    static bool IsPointerOverGameObject();
    // The object that a press at `screenPosition` (window pixels) would go to: the handler of
    // presses, or else of clicks, on the topmost hit, as processing chooses it; null when the
    // UI would send that press nowhere.
    static GameObject* PressTargetAt(const Vector2& screenPosition);
    // The primary pointer's data as last processed.
    static const PointerEventData& pointerData();

    // --- driven by the UI system ------------------------------------------------------
    static void Process();
    static void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _pixelDragThreshold = 10;

    DD_FIELDS(EventSystem)
};

}  // namespace Engine
