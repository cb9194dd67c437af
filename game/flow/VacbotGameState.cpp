// The vacbot phase.
#include "game/flow/VacbotGameState.h"

#include "engine/core/Transform.h"
#include "game/flow/GameCameraManager.h"
#include "game/flow/GoalGameState.h"
#include "game/objects/Level.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash::State {

// Without a level, or without an active player after the switch, the state returns before it
// subscribes to anything. SetPlayer comes before ActivePlayer(), so the player that is started,
// followed by the camera and watched for its game over is the one of this phase.
void VacbotGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Level* level = stateMachine.CurrentLevel();
    if (!level) return;
    level->SetPlayer(Level::PlayerType::Vacbot);
    Player* player = level->ActivePlayer();
    if (!player) return;
    player->StartMovement();
    if (GameCameraManager* cameras = stateMachine.CameraManager())
        cameras->SwitchCamera(GameCameraManager::CameraType::TopDownVacbot, player->transform());
    _subscriptions.push_back(player->onGameOver.Subscribe(Weakly(&VacbotGameState::OnGameOver)));
    _subscriptions.push_back(
        level->GoalEventTrigger().Subscribe(Weakly(&VacbotGameState::OnGoalTrigger)));
}

// Ending both subscriptions here keeps a later game over or goal trigger from moving a state that
// was already left.
void VacbotGameState::OnExitState() {
    GameStateBase::OnExitState();
    for (auto& s : _subscriptions) s.Dispose();
    _subscriptions.clear();
}

void VacbotGameState::OnGameOver(const Engine::Unit&) {
    RestartAfterGameOver();
}

void VacbotGameState::OnGoalTrigger(Player* const&) {
    MoveToNextState(std::make_shared<GoalGameState>(stateMachine));
}

}  // namespace Dustdash::State
