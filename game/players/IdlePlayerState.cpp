// The player waiting for a start command.
#include "game/players/IdlePlayerState.h"

#include "game/players/MovePlayerState.h"

namespace Dustdash::State {

void IdlePlayerState::OnEnterState() {
    PlayerStateBase::OnEnterState();
    _subscription = stateMachine.onStartMovement.Subscribe(Weakly(&IdlePlayerState::OnStart));
}

void IdlePlayerState::OnExitState() {
    PlayerStateBase::OnExitState();
    // Dropped on leaving, so a second start command during the run does not reach this state.
    _subscription.Dispose();
}

void IdlePlayerState::OnStart(const Engine::Unit&) {
    // Each start builds a new state, so a drag left unapplied in an earlier run is not carried
    // over.
    MoveToNextState(std::make_shared<MovePlayerState>(stateMachine));
}

}  // namespace Dustdash::State
