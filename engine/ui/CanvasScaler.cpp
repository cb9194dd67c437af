// The scale of a canvas from the screen size and the reference resolution.
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

// Works out how many screen pixels one canvas unit covers, either as a fixed factor or from the
// ratio of the screen to the reference resolution. Nothing is rescaled here: a setter stores its
// value and marks the canvas on the same object, which calls ComputeScale the next time it fits
// itself.
DD_ENUM(CanvasScaler::ScaleMode,
        {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
         {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});

DD_ENUM(CanvasScaler::ScreenMatchMode,
        {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
         {"Expand", CanvasScaler::ScreenMatchMode::Expand},
         {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});

// The fields bind to the members and not to the setters, so ComputeScale repeats the range checks
// on the resolution and the blend.
DD_COMPONENT(CanvasScaler) {
    f.Field("uiScaleMode", &CanvasScaler::_uiScaleMode);
    f.Field("screenMatchMode", &CanvasScaler::_screenMatchMode);
    f.Field("referenceResolution", &CanvasScaler::_referenceResolution);
    f.Field("matchWidthOrHeight", &CanvasScaler::_matchWidthOrHeight);
    f.Field("scaleFactor", &CanvasScaler::_scaleFactor);
}

void CanvasScaler::Changed() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->MarkFitDirty();
}

void CanvasScaler::SetUiScaleMode(ScaleMode m) {
    _uiScaleMode = m;
    Changed();
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) {
    _screenMatchMode = m;
    Changed();
}

void CanvasScaler::SetReferenceResolution(const Vector2& r) {
    // A resolution that is zero or negative on either axis is ignored whole and the old one stays.
    if (r.x > 0.f && r.y > 0.f) _referenceResolution = r;
    Changed();
}

void CanvasScaler::SetMatchWidthOrHeight(float m) {
    _matchWidthOrHeight = std::clamp(m, 0.f, 1.f);
    Changed();
}

void CanvasScaler::SetScaleFactor(float s) {
    if (s > 0.f) _scaleFactor = s;
    Changed();
}

float CanvasScaler::ComputeScale(float screenWidth, float screenHeight) const {
    if (_uiScaleMode == ScaleMode::ConstantPixelSize) return _scaleFactor;
    // Without this, a zero size would reach the divisions and logarithms below.
    if (screenWidth <= 0.f || screenHeight <= 0.f || _referenceResolution.x <= 0.f ||
        _referenceResolution.y <= 0.f)
        return 1.f;
    const float byWidth = screenWidth / _referenceResolution.x;
    const float byHeight = screenHeight / _referenceResolution.y;
    if (_screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (_screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    // Blending the logarithms keeps a screen twice as wide and half as tall at scale 1.
    const float logW = std::log2(screenWidth / _referenceResolution.x);
    const float logH = std::log2(screenHeight / _referenceResolution.y);
    const float m = std::clamp(_matchWidthOrHeight, 0.f, 1.f);
    // With a 1080x1920 reference, a 2160x1920 screen and m = 0.5, logW is 1 and logH is 0, giving
    // 2^0.5, about 1.41; Expand would give 1 and Shrink 2.
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace Engine
