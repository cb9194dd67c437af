// Canvas fitting and the drawing order of its graphics.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

DD_COMPONENT(Canvas) {
    f.Field("sortingOrder", &Canvas::_sortingOrder);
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
    _fittedWidth = -1;
    FitToScreen();
    MarkOrderDirty();
}

void Canvas::OnDisable() {
    UISystem::Remove(this);
}

void Canvas::UpdateCanvases() {
    for (Canvas* c : UISystem::canvases()) c->FitToScreen();
    LayoutRebuilder::RebuildPending();
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const int w = Screen::width(), h = Screen::height();
    auto* scaler = GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled()
                            ? scaler->ComputeScale(static_cast<float>(w), static_cast<float>(h))
                            : 1.f;
    if (w == _fittedWidth && h == _fittedHeight && scale == _fittedScale &&
        transform()->version() == _fittedVersion)
        return;
    _scaleFactor = scale;
    rt->SetAnchors(Vector2{0.f}, Vector2{0.f});
    rt->SetPivot(Vector2{0.5f});
    rt->SetSizeDelta(Vector2{static_cast<float>(w) / scale, static_cast<float>(h) / scale});
    transform()->SetLocalScale(Vector3{scale, scale, 1.f});
    transform()->SetPositionAndRotation(Vector3{w * 0.5f, h * 0.5f, 0.f}, Math::Identity);
    _fittedWidth = w;
    _fittedHeight = h;
    _fittedScale = scale;
    _fittedVersion = transform()->version();
}

const std::vector<Graphic*>& Canvas::orderedGraphics() {
    const auto frame = Time::frameCount();
    if (_orderFrame == frame) return _ordered;
    _orderFrame = frame;
    _ordered.clear();
    Collect(transform());
    return _ordered;
}

void Canvas::Collect(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        if (!c->IsAlive()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            _ordered.push_back(g);
    }
    for (Transform* child : t->children()) {
        // A nested canvas draws its own graphics.
        if (child->gameObject()->GetComponent<Canvas>()) continue;
        Collect(child);
    }
}

}  // namespace Engine
