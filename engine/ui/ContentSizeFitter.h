// Sizes its own rect to what its content asks for (the layout sizes of the object's
// layout elements, such as its layout group or its text), per axis.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/ILayoutController.h"

namespace Engine {

class RectTransform;

class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode m);
    FitMode verticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode m);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool controlsSelf() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit(int axis);
    void SetDirty();

    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;

    DD_FIELDS(ContentSizeFitter)
};

}  // namespace Engine
