// The layout sizes of an object: what its layout elements ask for, along one axis.
#pragma once

namespace Engine {

class RectTransform;

class LayoutUtility {
public:
    // axis 0 is horizontal, 1 vertical.
    static float GetMinSize(const RectTransform* rect, int axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // False when a layout element asks to be left out of its parent's layout.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace Engine
