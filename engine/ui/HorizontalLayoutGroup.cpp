// Row layout: totals for the layout input, then sizes and positions along each axis.
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Works in two steps per axis: CalcAlongAxis sums up what the children ask for, and
// SetChildrenAlongAxis later divides the real rect among them. Both read a child through
// GetChildSizes, so the totals and the placement rest on the same figures. The horizontal input
// has to run first, because it collects the child list that the other passes walk and stores the
// totals that the width pass reads back.
DD_COMPONENT(HorizontalLayoutGroup) {
    f.Base<LayoutGroup>();
    f.Field("spacing", &HorizontalLayoutGroup::_spacing);
    f.Field("childControlWidth", &HorizontalLayoutGroup::_childControlWidth);
    f.Field("childControlHeight", &HorizontalLayoutGroup::_childControlHeight);
    f.Field("childForceExpandWidth", &HorizontalLayoutGroup::_childForceExpandWidth);
    f.Field("childForceExpandHeight", &HorizontalLayoutGroup::_childForceExpandHeight);
}

void HorizontalLayoutGroup::SetSpacing(float s) {
    _spacing = s;
    SetDirty();
}
void HorizontalLayoutGroup::SetChildControlWidth(bool on) {
    _childControlWidth = on;
    SetDirty();
}
void HorizontalLayoutGroup::SetChildControlHeight(bool on) {
    _childControlHeight = on;
    SetDirty();
}
void HorizontalLayoutGroup::SetChildForceExpandWidth(bool on) {
    _childForceExpandWidth = on;
    SetDirty();
}
void HorizontalLayoutGroup::SetChildForceExpandHeight(bool on) {
    _childForceExpandHeight = on;
    SetDirty();
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call refills _rectChildren, so it must come before the totals; the vertical pass
    // reuses that list.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1);
}

void HorizontalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                          bool forceExpand, float& min, float& preferred,
                                          float& flexible) const {
    if (controlSize) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // A child whose size is not controlled counts with its present size as both minimum and
        // preferred, so it never shrinks in the sums.
        min = preferred = child->sizeDelta()[axis];
        flexible = 0.f;
    }
    // Raises the weight to at least 1 without lowering a larger one: 0 becomes 1, and 3 stays 3.
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalLayoutGroup::CalcAlongAxis(int axis) {
    const bool along = axis == 0;
    const float padding = static_cast<float>(along ? _padding.horizontal() : _padding.vertical());
    const bool control = along ? _childControlWidth : _childControlHeight;
    const bool expand = along ? _childForceExpandWidth : _childForceExpandHeight;
    // Starting from the padding means that a row without children still asks for its padding.
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.f;
    for (size_t i = 0; i < _rectChildren.size(); ++i) {
        float min, preferred, flexible;
        GetChildSizes(_rectChildren[i], axis, control, expand, min, preferred, flexible);
        if (along) {
            // Spacing goes between children only. With padding 20, spacing 10 and three children
            // preferring 50, the preferred total is 20 + 150 + 20 = 190.
            const float spacing = i > 0 ? _spacing : 0.f;
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        } else {
            // Across the row the children share the same room, so the neediest one decides instead
            // of the sum.
            totalMin = std::max(totalMin, min + padding);
            totalPreferred = std::max(totalPreferred, preferred + padding);
            totalFlexible = std::max(totalFlexible, flexible);
        }
    }
    // Keeps the preferred total from falling below the minimum, which the interpolation in
    // SetChildrenAlongAxis relies on.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalLayoutGroup::SetChildrenAlongAxis(int axis) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = rt->rect().size()[axis];
    const bool control = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool expand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);

    if (axis == 1) {
        // Across the row: each child fits the inner height within its own limits.
        const float inner = size - static_cast<float>(_padding.vertical());
        for (RectTransform* child : _rectChildren) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, control, expand, min, preferred, flexible);
            const float required = std::clamp(inner, min, flexible > 0.f ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // Aligns a child of fixed height within its slot: a slot of 80, a height of 30 and
                // a fraction of 0.5 move it down by 25.
                const float offset = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offset);
            }
        }
        return;
    }

    // These are the totals stored by the last CalculateLayoutInputHorizontal, padding and spacing
    // included.
    const float totalMin = minWidth(), totalPreferred = preferredWidth();
    const float totalFlexible = flexibleWidth();
    float pos = static_cast<float>(_padding.left);
    const float surplus = size - totalPreferred;
    // With nobody to take the spare room, the row moves as a block. The padding is taken off
    // because GetStartOffset adds it again: size 300, preferred 200, padding 10 on each side and a
    // fraction of 0.5 give 10 + 50 = 60.
    if (surplus > 0.f && totalFlexible <= 0.f)
        pos = GetStartOffset(axis, totalPreferred - static_cast<float>(_padding.horizontal()));
    // How far the children grow from minimum to preferred: totals of 100 and 200 in a width of 150
    // give 0.5. Equal totals would divide by zero, so they take 0.
    const float minMaxLerp =
        totalMin != totalPreferred
            ? std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.f, 1.f)
            : 0.f;
    // Spare width per unit of flexible weight: a surplus of 90 over a total weight of 3 gives 30,
    // so a child of weight 2 gets 60 more.
    const float perFlexible = surplus > 0.f && totalFlexible > 0.f ? surplus / totalFlexible : 0.f;
    for (RectTransform* child : _rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, control, expand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offset = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offset);
        }
        // Moves on by the slot, not by the child's own width, so an uncontrolled child narrower
        // than its slot does not pull the next one closer.
        pos += childSize + _spacing;
    }
}

}  // namespace Engine
