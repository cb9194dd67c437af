// Canvas fitting and the drawing order of its graphics.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

DD_COMPONENT(Canvas) {
    f.Field("sortingOrder", &Canvas::_sortingOrder);
    f.Field("fitSafeArea", &Canvas::_fitSafeArea);
}

const std::vector<Canvas*>& Canvas::allCanvases() {
    return UISystem::canvases();
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UISystem::Add(this);
    _fitDirty = true;
    FitToScreen();
    MarkOrderDirty();
    // The canvas around this one no longer draws what lies below it.
    if (Canvas* outer = OuterCanvas()) outer->MarkOrderDirty();
}

void Canvas::OnDisable() {
    UISystem::Remove(this);
}

Canvas* Canvas::OuterCanvas() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void Canvas::UpdateCanvases() {
    for (Canvas* c : UISystem::canvases()) c->FitToScreen();
    LayoutRebuilder::RebuildPending();
}

void Canvas::FitToScreen() {
    // Twice a frame for every canvas: nothing to do unless the screen or the canvas moved.
    const int w = Screen::width(), h = Screen::height();
    if (!_fitDirty && w == _fittedWidth && h == _fittedHeight &&
        transform()->version() == _fittedVersion && Screen::version() == _fittedScreen)
        return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    auto* scaler = GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled()
                            ? scaler->ComputeScale(static_cast<float>(w), static_cast<float>(h))
                            : 1.f;
    _scaleFactor = scale;
    // The whole screen, or the part of it that the phone leaves free; scaled for the whole
    // screen either way, so both kinds of canvas draw their units at one size.
    Screen::Area area{0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
    if (_fitSafeArea) area = Screen::safeArea();
    rt->SetAnchors(Vector2{0.f}, Vector2{0.f});
    rt->SetPivot(Vector2{0.5f});
    rt->SetSizeDelta(Vector2{area.width / scale, area.height / scale});
    transform()->SetLocalScale(Vector3{scale, scale, 1.f});
    transform()->SetPositionAndRotation(
        Vector3{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.f}, Math::Identity);
    _fittedScreen = Screen::version();
    _fittedWidth = w;
    _fittedHeight = h;
    _fittedVersion = transform()->version();
    _fitDirty = false;
}

const std::vector<Graphic*>& Canvas::orderedGraphics() {
    const unsigned hierarchy = transform()->hierarchyVersion();
    bool stale = _orderDirty || hierarchy != _orderedHierarchy;
    for (const Ref<Canvas>& nested : _nested) stale = stale || !nested;
    if (!stale) return _ordered;
    _orderDirty = false;
    _orderedHierarchy = hierarchy;
    _ordered.clear();
    _nested.clear();
    Collect(transform());
    return _ordered;
}

void Canvas::RemoveGraphic(const Graphic* g) {
    if (!_orderDirty) std::erase(_ordered, g);
}

void Canvas::Collect(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    // Its graphics that are switched on.
    const auto first = static_cast<std::ptrdiff_t>(_ordered.size());
    go->GetComponents(_ordered);
    _ordered.erase(std::remove_if(_ordered.begin() + first, _ordered.end(),
                                  [](const Graphic* g) { return !g->isActiveAndEnabled(); }),
                   _ordered.end());
    for (Transform* child : t->children()) {
        // A nested canvas draws its own graphics.
        if (Canvas* nested = child->gameObject()->GetComponent<Canvas>()) {
            _nested.emplace_back(nested);
            continue;
        }
        Collect(child);
    }
}

}  // namespace Engine
