// Designer overrides of an object's layout sizes (negative: leave it to the content), or
// taking the object out of its parent's layout altogether.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool on) { _ignoreLayout = on; }
    void SetMinWidth(float v) { _minWidth = v; }
    void SetMinHeight(float v) { _minHeight = v; }
    void SetPreferredWidth(float v) { _preferredWidth = v; }
    void SetPreferredHeight(float v) { _preferredHeight = v; }
    void SetFlexibleWidth(float v) { _flexibleWidth = v; }
    void SetFlexibleHeight(float v) { _flexibleHeight = v; }

    float minWidth() const override { return _minWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredWidth() const override { return _preferredWidth; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float flexibleHeight() const override { return _flexibleHeight; }
    // Overrides win over what texts and images ask for.
    int layoutPriority() const override { return 1; }

private:
    bool _ignoreLayout = false;
    float _minWidth = -1, _minHeight = -1;
    float _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;

    DD_FIELDS(LayoutElement)
};

}  // namespace Engine
