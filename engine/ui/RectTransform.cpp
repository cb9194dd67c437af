// Anchor maths of rect transforms, and the spreading of a size change to the children.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

// Derives a rect's size and its Transform's local position from anchors, pivot and size delta. The
// derived state is brought up to date lazily: getters and setters go through Sync, which notices
// the first use and a changed parent, and setters then store their value and call Recalculate.
// Recalculate reads the parent's rect, which syncs the parent first, and passes a changed size or
// pivot on to the children. After the first Sync the anchored position lives in the Transform, not
// in its field.
DD_COMPONENT(RectTransform) {
    f.Field("anchorMin", &RectTransform::_anchorMin);
    f.Field("anchorMax", &RectTransform::_anchorMax);
    f.Field("pivot", &RectTransform::_pivot);
    f.Field("sizeDelta", &RectTransform::_sizeDelta);
    f.Field("anchoredPosition", &RectTransform::_anchoredPosition);
}

void RectTransform::Awake() {
    Sync();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Sync() const {
    auto* self = const_cast<RectTransform*>(this);
    // The flag and the parent are set before any work, because Recalculate and SetAnchoredPosition
    // can come back into Sync and must not start over.
    if (!_initialized) {
        self->_initialized = true;
        self->_parentSeen = transform()->parent();
        self->Recalculate(false);
        self->SetAnchoredPosition(_anchoredPosition);
        return;
    }
    // After a re-parenting the old reference point means nothing in the new parent, so the
    // transform stays put and the anchored position changes instead.
    if (transform()->parent() != _parentSeen) {
        self->_parentSeen = transform()->parent();
        self->Recalculate(false);
    }
}

void RectTransform::Recalculate(bool keepAnchored) {
    RectTransform* parent = parentRect();
    const Rect pr = parent ? parent->rect() : Rect{};
    const Vector2 psize = pr.size();
    // In a parent 800 wide, anchors 0.25 and 0.75 with a delta of -100 give 800 * 0.5 - 100 = 300.
    // Without a parent rect the size is the delta alone.
    const Vector2 size = psize * (_anchorMax - _anchorMin) + _sizeDelta;
    const Vector2 ref = pr.min() + psize * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
    // Moving the transform by the same step as the reference point leaves their difference, the
    // anchored position, unchanged.
    if (keepAnchored && ref != _anchorRef) {
        Vector3 local = transform()->localPosition();
        local.x += ref.x - _anchorRef.x;
        local.y += ref.y - _anchorRef.y;
        transform()->SetLocalPosition(local);
    }
    _anchorRef = ref;
    // Children depend on this rect's size and on its pivot, which sets where its corner lies in
    // local space. A mere move concerns neither, so it ends here.
    if (size != _size || _pivot != _appliedPivot) {
        _size = size;
        _appliedPivot = _pivot;
        ++_version;
        PropagateToChildren();
    }
}

void RectTransform::PropagateToChildren() {
    for (Transform* child : transform()->children()) {
        auto* rt = child->gameObject()->GetComponent<RectTransform>();
        if (!rt) continue;
        // A child that is new or came from another parent has no reference point valid here, so it
        // takes the Sync path rather than being shifted.
        if (!rt->_initialized || rt->_parentSeen != transform())
            rt->Sync();
        else
            rt->Recalculate(true);
    }
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    SetAnchors(v, _anchorMax);
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    SetAnchors(_anchorMin, v);
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    Sync();
    _anchorMin = min;
    _anchorMax = max;
    Recalculate(true);
}

void RectTransform::SetPivot(const Vector2& v) {
    Sync();
    _pivot = v;
    Recalculate(true);
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    Sync();
    _sizeDelta = v;
    Recalculate(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    RectTransform* parent = parentRect();
    const Vector2 psize = parent ? parent->rect().size() : Vector2{0.f};
    const int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 delta = _sizeDelta;
    // Solves the size formula in Recalculate for the delta: 300 wide in an 800 wide parent with
    // anchors 0.25 and 0.75 needs 300 - 400 = -100.
    delta[i] = size - psize[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Sync();
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.f : 0.f;
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // Must run before anchoredPosition is read, so that the position is relative to the new
    // anchors and the other axis keeps its value.
    Recalculate(true);
    Vector2 p = anchoredPosition();
    // The position is that of the pivot, not of the edge. Inset 10, size 100 and pivot 0.5 give 60
    // from the left edge, or -60 from the right one.
    p[axis] = fromEnd ? -inset - size * (1.f - _pivot[axis]) : inset + size * _pivot[axis];
    SetAnchoredPosition(p);
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    const Vector3& local = transform()->localPosition();
    return Vector2{local.x, local.y} - _anchorRef;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    // Before the first Sync there is no reference point yet. The value is parked in the field, and
    // Sync calls back here to apply it.
    if (!_initialized) {
        _anchoredPosition = p;
        Sync();
        return;
    }
    Sync();
    Vector3 local = transform()->localPosition();
    local.x = _anchorRef.x + p.x;
    local.y = _anchorRef.y + p.y;
    if (local != transform()->localPosition()) transform()->SetLocalPosition(local);
}

Rect RectTransform::rect() const {
    Sync();
    return {-_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y};
}

unsigned RectTransform::rectVersion() const {
    Sync();
    return _version;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0.f}, Vector3{r.xMin(), r.yMax(), 0.f},
            Vector3{r.xMax(), r.yMax(), 0.f}, Vector3{r.xMax(), r.yMin(), 0.f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    const Matrix4& m = transform()->localToWorldMatrix();
    for (Vector3& c : corners) c = Vector3(m * Vector4(c, 1.f));
    return corners;
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) corners[i] = c[i];
}

}  // namespace Engine
