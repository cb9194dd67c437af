// Binding the vacbot to its level and its model.
#include "game/players/VacbotPlayer.h"

#include "game/flow/Level.h"

namespace Dustdash {

void VacbotPlayer::Init(Level& level) {
    Player::Init(level);
    _maxPower = level.MaxPower();
}

void VacbotPlayer::Bind(VacbotModel& model) {
    _powerSubscription.Dispose();
    _model = &model;
    _powerSubscription =
        model.PowerLevel().Subscribe([this](const int& p) { UpdateDisplay(p); }).AddTo(*this);
}

DD_COMPONENT(VacbotPlayer) {
    f.Base<Player>();
}

}  // namespace Dustdash
