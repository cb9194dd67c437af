// The vacbot takes over.
#include "game/flow/VacbotGameState.h"

#include "engine/core/Transform.h"
#include "game/flow/GameCameraManager.h"
#include "game/flow/Level.h"
#include "game/players/VacbotPlayer.h"

namespace Dustdash::State {

void VacbotGameState::OnEnterState() {
    GameStateBase::OnEnterState();
    Level* level = stateMachine.CurrentLevel();
    if (!level) return;
    level->SetPlayer(Level::PlayerType::Vacbot);
    if (GameCameraManager* cameras = stateMachine.CameraManager())
        if (VacbotPlayer* vacbot = level->Vacbot())
            cameras->SwitchCamera(GameCameraManager::CameraType::TopDownVacbot,
                                  vacbot->transform());
}

}  // namespace Dustdash::State
