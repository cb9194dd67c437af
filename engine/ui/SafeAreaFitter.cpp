// Anchoring a rect to the screen's safe area.
#include "engine/ui/SafeAreaFitter.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Engine {

// Stretches a rect over the part of its parent that lies in the screen's safe area, by means of
// anchors with zero offsets. Enabling registers the fitter with UISystem and fits it at once.
// FitAll then compares the screen and parent versions stored by the last Fit with the current ones
// and refits where either differs.
DD_COMPONENT(SafeAreaFitter) {}

void SafeAreaFitter::OnEnable() {
    UISystem::Add(this);
    Fit();
}

void SafeAreaFitter::OnDisable() {
    UISystem::Remove(this);
}

void SafeAreaFitter::FitAll() {
    for (SafeAreaFitter* fitter : UISystem::safeAreaFitters()) {
        const RectTransform* parent = nullptr;
        if (const auto* rt = fitter->GetComponent<RectTransform>()) parent = rt->parentRect();
        const unsigned parentVersion =
            parent ? parent->rectVersion() + parent->transform()->version() : 0u;
        if (fitter->_fittedScreen != Screen::version() || fitter->_fittedParent != parentVersion)
            fitter->Fit();
    }
}

void SafeAreaFitter::Fit() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const RectTransform* parent = rt->parentRect();
    // Stored before the size check below, so a parent without an area is not tried again until it
    // or the screen changes.
    _fittedScreen = Screen::version();
    _fittedParent = parent ? parent->rectVersion() + parent->transform()->version() : 0u;
    // The safe area in the parent's rect as fractions: the parent spans the screen when it
    // is the canvas, but any parent works from its corners on screen.
    Vector2 min{0.f},
        size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (parent) {
        const auto corners = parent->GetWorldCorners();
        min = Vector2{corners[0].x, corners[0].y};
        size = Vector2{corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    }
    // Written as a negation so that NaN is rejected along with zero and negative sizes; the
    // fractions divide by these lengths.
    if (!(size.x > 0.f) || !(size.y > 0.f)) return;
    const Screen::Area safe = Screen::safeArea();
    auto fraction = [](float v, float from, float length) {
        return std::clamp((v - from) / length, 0.f, 1.f);
    };
    // A safe area from 100 to 1900 in a parent spanning 0 to 2000 gives anchors 0.05 and 0.95.
    // Clamping keeps the rect inside a parent that lies partly beyond the safe area.
    const Vector2 anchorMin{fraction(safe.x, min.x, size.x), fraction(safe.y, min.y, size.y)};
    const Vector2 anchorMax{fraction(safe.xMax(), min.x, size.x),
                            fraction(safe.yMax(), min.y, size.y)};
    // Writing only what differs spares the recalculation and the spreading to children.
    if (rt->anchorMin() != anchorMin || rt->anchorMax() != anchorMax)
        rt->SetAnchors(anchorMin, anchorMax);
    if (rt->sizeDelta() != Vector2{0.f}) rt->SetSizeDelta(Vector2{0.f});
    if (rt->anchoredPosition() != Vector2{0.f}) rt->SetAnchoredPosition(Vector2{0.f});
}

}  // namespace Engine
