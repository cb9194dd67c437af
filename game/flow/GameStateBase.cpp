// What the game states share.
#include "game/flow/GameStateBase.h"

#include "engine/core/SceneManager.h"
#include "game/model/GameModel.h"
#include "game/model/LevelOutcome.h"

namespace Dustdash::State {

void GameStateBase::RestartAfterGameOver() {
    // The money the attempt earned goes with it: the record keeps what it had.
    if (GameModel* model = stateMachine.Model())
        LevelOutcome::Failed(model->levelIndex, model->MoneyEarned());
    Engine::SceneManager::LoadScene(0);
}

}  // namespace Dustdash::State
