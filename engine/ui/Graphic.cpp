// Graphic base: mesh caching and the rectangle hit test.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

// Keeps two caches, the mesh and the screen bounds, and works each out again only when a stored
// version no longer matches. mesh() checks the dirty flag and the rect version, then lets the
// virtual OnPopulateMesh fill a cleared helper. Raycast tries the cached bounds first when there
// is no camera, and the exact test decides what they let through.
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
    // A lookup that finds nothing is not remembered, so a graphic without a rect transform
    // searches again on each call.
    if (RectTransform* rt = _rectTransform.get()) return rt;
    _rectTransform = GetComponent<RectTransform>();
    return _rectTransform.get();
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

void Graphic::OnEnable() {
    if (Canvas* c = canvas()) c->MarkOrderDirty();
    // Goes through the virtual setters, so subclass overrides are told about enabling too.
    SetAllDirty();
}

void Graphic::OnDisable() {
    if (Canvas* c = canvas()) c->RemoveGraphic(this);
}

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
    RectTransform* rt = rectTransform();
    if (!rt || (!eventCamera && OutsideScreenBounds(*rt, screenPoint))) return false;
    return RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

bool Graphic::OutsideScreenBounds(const RectTransform& rt, const Vector2& screenPoint) const {
    // Overlay canvases: world x and y are screen pixels, and a hit lies inside the corners.
    const unsigned rect = rt.rectVersion();  // first: it may settle the rect and move it
    const Transform::Version pose = transform()->version();
    if (pose != _boundsPoseVersion || rect != _boundsRectVersion) {
        _boundsPoseVersion = pose;
        _boundsRectVersion = rect;
        const auto corners = rt.GetWorldCorners();
        _boundsMin = _boundsMax = Vector2{corners[0]};
        // Taking the extremes of the corners keeps the box valid for a rotated rect, which it then
        // encloses loosely.
        for (const Vector3& c : corners) {
            _boundsMin = glm::min(_boundsMin, Vector2{c});
            _boundsMax = glm::max(_boundsMax, Vector2{c});
        }
        // Wide enough that the rounding of the exact test never finds a hit outside.
        const Vector2 pad = 0.5f + 1e-4f * (glm::abs(_boundsMin) + glm::abs(_boundsMax));
        // Bounds of 100 to 300 on an axis get a pad of 0.5 + 0.0001 * 400 = 0.54, so they become
        // 99.46 to 300.54.
        _boundsMin -= pad;
        _boundsMax += pad;
    }
    return screenPoint.x < _boundsMin.x || screenPoint.y < _boundsMin.y ||
           screenPoint.x > _boundsMax.x || screenPoint.y > _boundsMax.y;
}

const VertexHelper& Graphic::mesh() {
    RectTransform* rt = rectTransform();
    const unsigned version = rt ? rt->rectVersion() : 0u;
    if (_verticesDirty || version != _meshRectVersion) {
        // Cleared before the mesh is filled, so a SetVerticesDirty made during OnPopulateMesh
        // still causes a rebuild on the next call.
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
