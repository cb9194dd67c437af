// Following the vacbot's power.
#include "game/objects/Enemy.h"

namespace Dustdash {

void Enemy::Bind(VacbotModel& model) {
    _labelSubscription.Dispose();
    _labelSubscription =
        model.PowerLevel().Subscribe([this](const int& p) { _vacbotPower = p; }).AddTo(*this);
}

DD_COMPONENT(Enemy) {
    f.Field("_power", &Enemy::_power);
}

}  // namespace Dustdash
