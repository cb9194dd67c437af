// Completing a level.
#include "game/flow/CompleteGameState.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/model/GameData.h"
#include "game/model/GameModel.h"
#include "game/model/LevelOutcome.h"
#include "game/ui/GameUI.h"
#include "util/SafeMath.h"

namespace Dustdash::State {

void CompleteGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    stateMachine.StartRoutine(LevelComplete(&stateMachine));
}

Engine::Routine CompleteGameState::LevelComplete(Engine::Ref<GameManager> manager) {
    Data::GameData& record = Data::GameData::Instance();
    record.level = Util::SafeMath::AddClamped(record.level, 1);
    // The money earned in the level goes into the record before the save, and credits that
    // still arrive (popups in flight) follow it until the reload ends the manager and its
    // model, which own the mirror.
    if (GameModel* model = manager ? manager->Model() : nullptr)
        model->MirrorMoneyInto(record).AddTo(*manager);
    std::string error;
    // A failed save costs nothing now: the record has moved on in memory and the next
    // completed level writes it again.
    if (!record.Save(&error)) Engine::Log::Error("The level's progress was not saved: {}", error);
    if (GameUI* ui = manager ? manager->UI() : nullptr) {
        Engine::RoutineHandle banner = ui->StartRoutine(ui->LevelCompleteAnimation());
        co_await banner;
    }
    // The next level's start screen tells what this one earned.
    if (GameModel* model = manager ? manager->Model() : nullptr)
        LevelOutcome::Cleared(model->levelIndex, model->MoneyEarned());
    Engine::SceneManager::LoadScene(0);
}

}  // namespace Dustdash::State
