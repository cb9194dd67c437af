// The root of a screen-overlay UI: it sizes its rect to the screen (through its scaler) so
// that a UI element's world position is its position on the screen in pixels, origin at
// the bottom-left. Canvases draw after the 3D scene, by sorting order, then in hierarchy
// order within each.
#pragma once
#include "engine/assets/Reflection.h"
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    // Canvases with a higher order draw on top and are asked first for pointer hits.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Screen pixels per canvas unit (the scaler's scale).
    float scaleFactor() const { return _scaleFactor; }
    RectTransform* rectTransform() const;

    // The graphics of this canvas on active objects, in drawing order (later on top).
    // Kept until the hierarchy below the canvas changes (children added, removed or
    // reordered), a graphic or a nested canvas is switched on or off, or a nested canvas
    // is destroyed.
    const std::vector<Graphic*>& orderedGraphics();

    // Enabled canvases, in enabling order.
    static const std::vector<Canvas*>& allCanvases();
    // Fits every canvas to the screen and runs pending layout rebuilds (it also runs by
    // itself before the UI events and after LateUpdate).
    static void UpdateCanvases();
    // Forces the next orderedGraphics() to walk the hierarchy again.
    void MarkOrderDirty() { _orderDirty = true; }
    // A graphic of this canvas was switched off: the others keep their order, no walk needed.
    void RemoveGraphic(const Graphic* g);
    // Makes the next canvas update fit the canvas to the screen again (its scaler changed).
    void MarkFitDirty() { _fitDirty = true; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();
    void Collect(class Transform* t);
    // The canvas drawing the graphics around this one, if it is nested.
    Canvas* OuterCanvas() const;

    int _sortingOrder = 0;
    float _scaleFactor = 1.f;
    int _fittedWidth = -1, _fittedHeight = -1;
    uint64_t _fittedVersion = ~uint64_t{0};
    bool _fitDirty = true;
    std::vector<Graphic*> _ordered;
    std::vector<Ref<Canvas>> _nested;  // skipped by the last walk
    unsigned _orderedHierarchy = 0;
    bool _orderDirty = true;

    DD_FIELDS(Canvas)
};

}  // namespace Engine
