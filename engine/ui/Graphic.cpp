// Graphic base: mesh caching and the rectangle hit test.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

DD_ABSTRACT_COMPONENT(Graphic) {
    f.Field("color", &Graphic::_color);
    f.Field("raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::SetColor(const Color& c) {
    if (c == _color) return;
    _color = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

void Graphic::OnEnable() {
    if (Canvas* c = canvas()) c->MarkOrderDirty();
    SetAllDirty();
}

void Graphic::OnDisable() {
    if (Canvas* c = canvas()) c->MarkOrderDirty();
}

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
    RectTransform* rt = rectTransform();
    return rt && RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

const VertexHelper& Graphic::mesh() {
    RectTransform* rt = rectTransform();
    const unsigned version = rt ? rt->rectVersion() : 0u;
    if (_verticesDirty || version != _meshRectVersion) {
        _verticesDirty = false;
        _meshRectVersion = version;
        _mesh.Clear();
        OnPopulateMesh(_mesh);
    }
    return _mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    vh.AddQuad(r.min(), r.max(), _color, Vector2{0.f}, Vector2{1.f});
}

}  // namespace Engine
