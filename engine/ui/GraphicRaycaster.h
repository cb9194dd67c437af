// The raycaster of one canvas: the raycast-target graphics under the pointer, topmost
// (last drawn) first.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/ui/BaseRaycaster.h"

namespace Engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(PointerEventData& eventData,
                 std::vector<RaycastResult>& resultAppendList) override;
    // Screen-overlay canvases have no camera.
    Camera* eventCamera() const override { return nullptr; }
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    // Only the topmost hit is reported unless this is off (hits below it are then
    // reported too, in order).
    bool topmostOnly() const { return _topmostOnly; }
    void SetTopmostOnly(bool on) { _topmostOnly = on; }

    Canvas* canvas() const;

private:
    bool _topmostOnly = true;
    mutable Ref<Canvas> _canvas;

    DD_FIELDS(GraphicRaycaster)
};

}  // namespace Engine
