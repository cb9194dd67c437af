// The player's state machine.
#include "game/players/Player.h"

#include "game/flow/Level.h"

namespace Dustdash {

void Player::SetState(std::shared_ptr<Util::Pattern::IState<Player>> newState) {
    if (_currentState) _currentState->OnExitState();
    _currentState = newState;
    if (newState) newState->OnEnterState();
}

void Player::Init(Level& level) {
    _level = &level;
}

DD_ABSTRACT_COMPONENT(Player) {
    f.Field("_deltaXModifier", &Player::_deltaXModifier);
    f.Field("_speed", &Player::_speed);
}

}  // namespace Dustdash
