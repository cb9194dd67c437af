// The start of the run.
#include "game/flow/StartGameState.h"

#include "game/flow/CollectorGameState.h"

namespace Dustdash::State {

void StartGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    MoveToNextState(std::make_shared<CollectorGameState>(stateMachine));
}

}  // namespace Dustdash::State
