// Shared layout-group maths: the children list, alignment offsets and child placement.
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Holds what layout groups share: it gathers the children to arrange, stores the totals that the
// size getters return, and turns an alignment into offsets. A subclass fills the totals through
// SetLayoutInputForAxis and places children through SetChildAlongAxis. Changes to padding or
// alignment, enabling and disabling all ask for a rebuild through SetDirty.
DD_RECORD(RectOffset) {
    f.Field("left", &RectOffset::left);
    f.Field("right", &RectOffset::right);
    f.Field("top", &RectOffset::top);
    f.Field("bottom", &RectOffset::bottom);
}

DD_ABSTRACT_COMPONENT(LayoutGroup) {
    f.Field("padding", &LayoutGroup::_padding);
    f.Field("childAlignment", &LayoutGroup::_childAlignment);
}

RectTransform* LayoutGroup::rectTransform() const {
    return GetComponent<RectTransform>();
}

void LayoutGroup::SetPadding(const RectOffset& p) {
    _padding = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    _childAlignment = a;
    SetDirty();
}

void LayoutGroup::OnEnable() {
    SetDirty();
}
void LayoutGroup::OnDisable() {
    SetDirty();
}

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Rebuilt from scratch on each horizontal input, so children activated, removed or reordered
    // since then are picked up only here.
    _rectChildren.clear();
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt || LayoutUtility::IgnoresLayout(rt)) continue;
        _rectChildren.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(_childAlignment)
                     : VerticalFractionFromTop(_childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectTransform* rt = rectTransform();
    const float available = rt ? rt->rect().size()[axis] : 0.f;
    const float required =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    // In a height of 100 with padding 10 above and 20 below, content of 40 leaves 30. A fraction
    // of 1 starts it at 10 + 30 = 40, so it ends 20 above the bottom. A negative surplus shifts
    // oversized content back past the padding.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? _padding.left : _padding.top) +
           surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
    // Passes the child's present size on, so only its position is meant to change.
    SetChildAlongAxis(child, axis, pos, child->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
    if (!child) return;
    // The vertical axis is measured from the top edge, so a larger position lies further down.
    child->SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

}  // namespace Engine
