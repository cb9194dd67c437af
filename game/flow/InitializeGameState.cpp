// Setting up the level of the saved index.
#include "game/flow/InitializeGameState.h"

#include <memory>

#include "game/flow/GameData.h"
#include "game/flow/GameModel.h"
#include "game/flow/GameParameter.h"
#include "game/flow/Level.h"

namespace Dustdash::State {

void InitializeGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Data::GameData& record = Data::GameData::Instance();
    stateMachine.SetModel(std::make_unique<GameModel>(record));
    // Without a template, or without a level after loading, the game quietly stays here.
    const auto* level = Data::GameParameter::GetLevel(stateMachine.Model()->levelIndex);
    if (!level) return;
    stateMachine.LoadLevel(*level);
    if (!stateMachine.CurrentLevel()) return;
    stateMachine.CurrentLevel()->Init(*stateMachine.Model());
}

}  // namespace Dustdash::State
