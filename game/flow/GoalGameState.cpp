// The goal run.
#include "game/flow/GoalGameState.h"

#include "engine/core/Transform.h"
#include "game/flow/CompleteGameState.h"
#include "game/flow/GameCameraManager.h"
#include "game/objects/Level.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash::State {

void GoalGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Level* level = stateMachine.CurrentLevel();
    VacbotPlayer* vacbot = level ? level->Vacbot() : nullptr;
    if (!vacbot) return;
    if (GameCameraManager* cameras = stateMachine.CameraManager())
        cameras->SwitchCamera(GameCameraManager::CameraType::FollowVacbot, vacbot->transform());
    vacbot->GoalMovement();
    _subscription = vacbot->onGameOver.Subscribe(Weakly(&GoalGameState::OnGameOver));
}

void GoalGameState::OnExitState() {
    GameStateBase::OnExitState();
    _subscription.Dispose();
}

void GoalGameState::OnGameOver(const Engine::Unit&) {
    // Here the game over is the end of the goal run: the level is complete.
    MoveToNextState(std::make_shared<CompleteGameState>(stateMachine));
}

}  // namespace Dustdash::State
