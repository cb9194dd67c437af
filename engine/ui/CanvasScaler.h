// Scales a screen-overlay canvas so that layouts made for one reference resolution fit
// every phone: the canvas is sized in reference units and scaled to the screen.
#pragma once
#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How ScaleWithScreenSize fits the reference resolution to the screen: by a blend of
    // width and height (matchWidthOrHeight), by the smaller of the two ratios (Expand: the
    // whole reference layout stays on screen, the canvas grows along the other axis), or by
    // the larger (Shrink: the reference fills the screen, part of it may fall off).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return _uiScaleMode; }
    void SetUiScaleMode(ScaleMode m);
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vector2& r);
    ScreenMatchMode screenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m);
    // 0 fits the width, 1 the height; in between they are blended on a log scale.
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m);
    // The scale under ConstantPixelSize.
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float s);

    // Canvas pixels per reference unit on a screen of that size.
    float ComputeScale(float screenWidth, float screenHeight) const;

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    // Tells the canvas beside it to fit itself again.
    void Changed();

    ScaleMode _uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 _referenceResolution{1080.f, 1920.f};
    float _matchWidthOrHeight = 0.5f;
    float _scaleFactor = 1.f;

    DD_FIELDS(CanvasScaler)
};

}  // namespace Engine
