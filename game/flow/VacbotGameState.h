// The vacbot's phase. For now the vacbot only takes over as the active player under its top-down
// camera, and the game holds here: steering it, its game over and the goal come with the vacbot.
#pragma once
#include "game/flow/GameStateBase.h"

namespace Dustdash::State {

class VacbotGameState : public GameStateBase {
public:
    explicit VacbotGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {}
    void OnEnterState() override;
};

}  // namespace Dustdash::State
