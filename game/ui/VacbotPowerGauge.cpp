// The power gauge's label.
#include "game/ui/VacbotPowerGauge.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/model/GameModel.h"

namespace Dustdash::UI {

DD_COMPONENT(VacbotPowerGauge) {
    f.Base<Util::GameTransformFollowUI>();
    f.Field("_powerLevelLabel", &VacbotPowerGauge::_powerLevelLabel);
}

// The callback captures `this`, so AddTo ties the subscription to this component; without it a
// power change could call into a destroyed gauge.
void VacbotPowerGauge::Bind(GameModel& model) {
    model.Vacbot()
        .PowerLevel()
        .Subscribe([this](const int& power) { UpdatePowerLevel(power); })
        .AddTo(*this);
}

void VacbotPowerGauge::UpdatePowerLevel(int powerLevel) {
    // A power of 120 reads "120 W"; a gauge with no label assigned skips the update.
    if (_powerLevelLabel) _powerLevelLabel->SetText(fmt::format("{0} W", powerLevel));
}

}  // namespace Dustdash::UI
