// Setting up the level of the saved index.
#include "game/flow/InitializeGameState.h"

#include <memory>

#include "game/model/GameData.h"
#include "game/model/GameModel.h"
#include "game/model/GameParameter.h"
#include "game/objects/Level.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/GameUI.h"
#include "game/ui/VacbotPowerGauge.h"

namespace Dustdash::State {

void InitializeGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Data::GameData& record = Data::GameData::Instance();
    stateMachine.SetModel(std::make_unique<GameModel>(record));
    // Without a template, or without a level after loading, the game quietly stays here.
    const auto* level = Data::GameParameter::GetLevel(stateMachine.Model()->levelIndex);
    if (!level) return;
    stateMachine.LoadLevel(*level);
    Level* current = stateMachine.CurrentLevel();
    if (!current) return;
    current->Init(*stateMachine.Model());
    if (GameUI* ui = stateMachine.UI()) {
        ui->Initialize(*stateMachine.Model(), *current);
        // The gauge follows the vacbot once the battery transfer shows it.
        if (UI::VacbotPowerGauge* gauge = ui->PowerGauge())
            if (VacbotPlayer* vacbot = current->Vacbot())
                gauge->SetFollowTransform(vacbot->transform());
    }
    MoveToNextState(std::make_shared<WaitForInputGameState>(stateMachine));
}

}  // namespace Dustdash::State
