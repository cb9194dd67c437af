// The final player state of a level.
#include "game/players/GameOverPlayerState.h"

namespace Dustdash::State {

void GameOverPlayerState::OnEnterState() {
    PlayerStateBase::OnEnterState();
    stateMachine.onGameOver.OnNext(Engine::unit);
}

}  // namespace Dustdash::State
