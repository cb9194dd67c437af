// Fitting a rect to its content's layout size.
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// Sets the width and height of the object's rect to the minimum or preferred size its layout
// elements report. Changing a mode or switching the component on or off only marks the rect for a
// rebuild; the size is written later, when the horizontal and vertical layout calls reach Fit.
DD_ENUM(ContentSizeFitter::FitMode, {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                     {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                     {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});

DD_COMPONENT(ContentSizeFitter) {
    f.Field("horizontalFit", &ContentSizeFitter::_horizontalFit);
    f.Field("verticalFit", &ContentSizeFitter::_verticalFit);
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    _horizontalFit = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    _verticalFit = m;
    SetDirty();
}

void ContentSizeFitter::OnEnable() {
    SetDirty();
}
void ContentSizeFitter::OnDisable() {
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    // Without a rect there is nothing to lay out, so the request is dropped.
    if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const FitMode mode = axis == 0 ? _horizontalFit : _verticalFit;
    // An unconstrained axis keeps whatever size it already has; the other axis can still be
    // fitted.
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace Engine
