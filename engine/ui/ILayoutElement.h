// Something with sizes to offer a layout: texts, images, layout groups, layout elements.
// Negative values mean "no opinion".
#pragma once

namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called bottom-up before the sizes along that axis are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.f; }
    virtual float preferredWidth() const { return -1.f; }
    virtual float flexibleWidth() const { return -1.f; }
    virtual float minHeight() const { return -1.f; }
    virtual float preferredHeight() const { return -1.f; }
    virtual float flexibleHeight() const { return -1.f; }
    // Among several elements on one object, the highest priority decides.
    virtual int layoutPriority() const { return 0; }
};

}  // namespace Engine
