// The ring's count above the runner.
#include "game/ui/CarriedCountGauge.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/players/CollectorPlayer.h"

namespace Dustdash::UI {

DD_COMPONENT(CarriedCountGauge) {
    f.Base<Util::GameTransformFollowUI>();
    f.Field("_countLabel", &CarriedCountGauge::_countLabel);
}

void CarriedCountGauge::Bind(CollectorPlayer& collector) {
    _collector = &collector;
    SetFollowTransform(collector.transform());
    Show(collector.batteryCount());
}

void CarriedCountGauge::LateUpdate() {
    // The ring changes inside physics steps and gate contacts; reading its size once a
    // frame costs nothing and needs no stream of its own.
    if (const CollectorPlayer* c = _collector.get()) Show(c->batteryCount());
}

void CarriedCountGauge::SetVisibility(float alpha) {
    alpha = std::clamp(alpha, 0.f, 1.f);
    if (alpha == _visibility) return;
    _visibility = alpha;
    _fade.Apply(*gameObject(), alpha);
}

void CarriedCountGauge::Show(int count) {
    if (count == _shown) return;
    _shown = count;
    if (Engine::Text* label = _countLabel.get()) label->SetText(fmt::format("{0}", count));
}

}  // namespace Dustdash::UI
