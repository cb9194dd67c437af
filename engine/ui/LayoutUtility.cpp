// Reading the layout sizes of an object's layout elements: the highest priority wins,
// and among equals the largest value.
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// Answers what size an object asks for along one axis by polling its live, enabled layout
// elements. The getters each pass Query a lambda that picks the value for the axis, with 0 as the
// result when no element has an opinion. Nothing is cached, so a getter reflects the values the
// elements hold at the time of the call.
template <class F>
float Query(const RectTransform* rect, F&& value, float fallback) {
    if (!rect) return fallback;
    float best = fallback;
    int bestPriority = -1000000;
    bool found = false;
    for (const auto& c : rect->gameObject()->components()) {
        if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
        auto* e = ComponentCast<ILayoutElement>(c.get());
        if (!e) continue;
        const float v = value(*e);
        // A negative value means no opinion. It is dropped before the priority is read, so a
        // high-priority element that leaves this value unset does not hide a lower one.
        if (v < 0.f) continue;
        const int p = e->layoutPriority();
        // With 50 at priority 1 and 80 at priority 0 the result is 50; at equal priorities it is
        // 80.
        if (!found || p > bestPriority) {
            best = v;
            bestPriority = p;
            found = true;
        } else if (p == bestPriority) {
            best = std::max(best, v);
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Query(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.f)
                     : Query(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const float pref =
        axis == 0 ? Query(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                  : Query(
                        rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
    // A minimum of 120 lifts a preferred size of 80 to 120.
    return std::max(pref, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Query(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
                     : Query(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    // A null rect counts as ignored, so there is nothing to lay out for it.
    if (!rect) return true;
    auto* e = rect->GetComponent<LayoutElement>();
    return e && e->isActiveAndEnabled() && e->ignoreLayout();
}

}  // namespace Engine
