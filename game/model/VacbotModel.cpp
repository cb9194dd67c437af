// Power changes of the vacbot.
#include "game/model/VacbotModel.h"

#include <algorithm>

#include "util/SafeMath.h"

namespace Dustdash {

VacbotModel::VacbotModel(int startingPowerLevel) {
    _powerLevel.SetValue(startingPowerLevel);
}

void VacbotModel::AddPower(int value) {
    _powerLevel.SetValue(Util::SafeMath::AddClamped(_powerLevel.Value(), value));
}

void VacbotModel::TakeDamage(int value) {
    const int power = _powerLevel.Value();
    // The damage is first cut to the power left: at power 5, a hit of 8 takes 5 and leaves 0. A
    // negative value passes through and raises the power.
    _powerLevel.SetValue(Util::SafeMath::SubtractClamped(power, std::min(value, power)));
}

}  // namespace Dustdash
