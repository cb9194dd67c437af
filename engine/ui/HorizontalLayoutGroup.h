// Lays its children out in a row, left to right, with spacing and padding; optionally it
// sizes them from their layout sizes and spreads spare room among them.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return _spacing; }
    void SetSpacing(float s);
    // Set the children's widths / heights from their layout sizes.
    bool childControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool on);
    bool childControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool on);
    // Let the children take spare room (as if each were flexible).
    bool childForceExpandWidth() const { return _childForceExpandWidth; }
    void SetChildForceExpandWidth(bool on);
    bool childForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandHeight(bool on);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                       float& min, float& preferred, float& flexible) const;

    float _spacing = 0.f;
    bool _childControlWidth = true;
    bool _childControlHeight = true;
    bool _childForceExpandWidth = true;
    bool _childForceExpandHeight = true;

    DD_FIELDS(HorizontalLayoutGroup)
};

}  // namespace Engine
