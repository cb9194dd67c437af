// The hand-over from the collector to the vacbot.
#include "game/flow/BatteryTransferGameState.h"

#include "game/flow/GameCameraManager.h"
#include "game/flow/Level.h"
#include "game/flow/ServiceLocator.h"

namespace Dustdash::State {

BatteryTransferGameState::BatteryTransferGameState(GameManager& stateMachine)
    : GameStateBase(stateMachine),
      _gameCamera(Util::Pattern::ServiceLocator::Resolve<GameCameraManager>()) {}

void BatteryTransferGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Level* level = stateMachine.CurrentLevel();
    if (_gameCamera && level)
        _gameCamera->SwitchCamera(GameCameraManager::CameraType::Transition,
                                  level->TransitionGroup());
}

}  // namespace Dustdash::State
