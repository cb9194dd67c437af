// The root of a screen-overlay UI: it sizes its rect to the screen (through its scaler) so
// that a UI element's world position is its position on the screen in pixels, origin at
// the bottom-left. Canvases draw after the 3D scene, by sorting order, then in hierarchy
// order within each.
#pragma once
#include "engine/assets/Reflection.h"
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
    // Rebuilt at most once a frame.
    const std::vector<Graphic*>& orderedGraphics();

    // Enabled canvases, in enabling order.
    static const std::vector<Canvas*>& allCanvases();
    // Fits every canvas to the screen and runs pending layout rebuilds (it also runs by
    // itself before the UI events and after LateUpdate).
    static void UpdateCanvases();
    // Forces the next orderedGraphics() to walk the hierarchy again.
    void MarkOrderDirty() { _orderFrame = ~0ull; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();
    void Collect(class Transform* t);

    int _sortingOrder = 0;
    float _scaleFactor = 1.f;
    int _fittedWidth = -1, _fittedHeight = -1;
    float _fittedScale = 0.f;
    unsigned _fittedVersion = ~0u;
    std::vector<Graphic*> _ordered;
    unsigned long long _orderFrame = ~0ull;

    DD_FIELDS(Canvas)
};

}  // namespace Engine
