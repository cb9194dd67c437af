// Waiting for the first touch.
#include "game/flow/WaitForInputGameState.h"

#include "engine/core/Transform.h"
#include "game/flow/GameCameraManager.h"
#include "game/objects/Level.h"
#include "game/flow/StartGameState.h"
#include "game/model/LevelOutcome.h"
#include "game/players/CollectorPlayer.h"
#include "game/ui/GameUI.h"
#include "game/ui/ResultCard.h"

namespace Dustdash::State {

// Without a level the state returns early: no camera switch, no touch subscription and no result
// card.
void WaitForInputGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Level* level = stateMachine.CurrentLevel();
    if (!level) return;
    if (GameCameraManager* cameras = stateMachine.CameraManager())
        if (CollectorPlayer* collector = level->Collector())
            cameras->SwitchCamera(GameCameraManager::CameraType::FollowCollector,
                                  collector->transform());
    // The subscription is kept as a member so that OnExitState can end it and later touches no
    // longer start a run.
    _subscription =
        level->onTouchStartSubject.Subscribe(Weakly(&WaitForInputGameState::OnTouchStart));
    // How the last attempt ended, until the first touch.
    if (GameUI* ui = stateMachine.UI())
        if (UI::ResultCard* card = ui->resultCard()) card->Show(LevelOutcome::Pending());
}

void WaitForInputGameState::OnExitState() {
    GameStateBase::OnExitState();
    _subscription.Dispose();
}

// The outcome is taken and the card hidden before the move, because StartGameState passes on to
// the collector's run from within its own OnEnterState. What Take() returns is not needed here.
void WaitForInputGameState::OnTouchStart(const Engine::Vector2&) {
    LevelOutcome::Take();
    if (GameUI* ui = stateMachine.UI())
        if (UI::ResultCard* card = ui->resultCard()) card->Hide();
    MoveToNextState(std::make_shared<StartGameState>(stateMachine));
}

}  // namespace Dustdash::State
