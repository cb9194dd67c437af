// Setting up the level of the saved index.
#include "game/flow/InitializeGameState.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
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
    // Without a template, or without a level after loading, the game stays here, after one
    // line that says why (the asset's own loader says it when the asset or template is bad).
    const int index = stateMachine.Model()->levelIndex;
    const auto* level = Data::GameParameter::GetLevel(index);
    if (!level) {
        if (const std::string why = Data::GameParameter::NoLevelReason(index); !why.empty())
            Engine::Log::Error(why);
        return;
    }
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
