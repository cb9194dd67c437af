// Hit testing of a canvas's graphics, walking them from the top of the drawing order.
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

// Turns a pointer position into hit results by testing the canvas's ordered graphics from last to
// first. The canvas is looked up once and kept, and it supplies the graphics, the sorting order
// and both priorities.
DD_COMPONENT(GraphicRaycaster) {
    f.Field("topmostOnly", &GraphicRaycaster::_topmostOnly);
}

Canvas* GraphicRaycaster::canvas() const {
    if (Canvas* c = _canvas.get()) return c;
    _canvas = GetComponent<Canvas>();
    return _canvas.get();
}

int GraphicRaycaster::sortOrderPriority() const {
    // Overlay canvases lie over everything, ranked by their sorting order.
    const Canvas* c = canvas();
    return c ? c->sortingOrder() : 0;
}

int GraphicRaycaster::renderOrderPriority() const {
    return sortOrderPriority();
}

void GraphicRaycaster::Raycast(PointerEventData& eventData,
                               std::vector<RaycastResult>& resultAppendList) {
    Canvas* c = canvas();
    // A missing or inactive canvas adds nothing; results already in the list are left alone.
    if (!c || !c->isActiveAndEnabled()) return;
    const auto& graphics = c->orderedGraphics();
    const Vector2 point = eventData.position();
    int index = 0;
    // The test comes before the decrement, so the unsigned index cannot wrap: three graphics are
    // visited as 2, 1, 0.
    for (size_t i = graphics.size(); i-- > 0;) {
        Graphic* g = graphics[i];
        if (!g->raycastTarget() || !g->isActiveAndEnabled() || !g->IsAlive()) continue;
        if (!g->Raycast(point, nullptr)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.module = this;
        // Counts hits only, while depth is the place in the drawing order: hits at places 4 and 1
        // get indices 0 and 1.
        r.index = index++;
        r.depth = static_cast<int>(i);
        r.sortingOrder = c->sortingOrder();
        r.screenPosition = point;
        r.worldPosition = Vector3{point, g->transform()->position().z};
        resultAppendList.push_back(r);
        if (_topmostOnly) break;
    }
}

}  // namespace Engine
