// The rectangle of a UI element: anchors in its parent's rectangle, pivot, size and
// anchored position.
//
// It is a companion component beside the object's Transform, not a Transform subclass:
// every object keeps the one Transform the core makes for it (so scene files, templates,
// parenting and world positions stay uniform), and the rect drives that Transform's local
// x and y from its anchors. Whoever moves the Transform directly (a popup placed at a
// screen point) moves the anchored position with it, since the anchored position is read
// back from the Transform.
#pragma once
#include "engine/assets/Reflection.h"
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace Engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    // Anchors, as fractions of the parent's rectangle (0, 0 its lower-left corner).
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    // The point the element's position refers to and it scales around, as a fraction of
    // its own rectangle. Changing it keeps the anchored position, so the rectangle moves.
    Vector2 pivot() const { return _pivot; }
    void SetPivot(const Vector2& v);
    // The size beyond what the anchors span (the full size when both anchors coincide).
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& v);
    // The pivot's position relative to the anchors' reference point, in parent units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rect to one edge of its parent, `inset` from it, `size` long along that
    // axis (layout groups place their children this way).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in the element's own local space (the pivot at the origin).
    Rect rect() const;
    // Corners in local and in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    // The parent's rect transform, if it has one.
    RectTransform* parentRect() const;
    // Bumped whenever the rectangle changes size or moves relative to its pivot.
    unsigned rectVersion() const;

protected:
    void Awake() override;

private:
    void Sync() const;
    // Re-reads the parent's rectangle; `keepAnchored` moves the transform with the
    // anchors' reference point, otherwise the transform stays and the anchored position
    // changes (after a re-parenting).
    void Recalculate(bool keepAnchored);
    void PropagateToChildren();

    Vector2 _anchorMin{0.5f};
    Vector2 _anchorMax{0.5f};
    Vector2 _pivot{0.5f};
    Vector2 _sizeDelta{100.f};
    // The value a file sets; applied once when the rect starts, after which the
    // transform's local position holds it.
    Vector2 _anchoredPosition{0.f};

    bool _initialized = false;
    Transform* _parentSeen = nullptr;
    Vector2 _anchorRef{0.f};  // the anchors' reference point in the parent's local space
    Vector2 _size{100.f};
    Vector2 _appliedPivot{0.5f};
    unsigned _version = 0;

    DD_FIELDS(RectTransform)
};

}  // namespace Engine
