// Passes straight on to the collector's run, within the touch that started it.
#pragma once
#include "game/flow/GameStateBase.h"

namespace Dustdash::State {

class StartGameState : public GameStateBase {
public:
    explicit StartGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {}
    void OnEnterState() override;
};

}  // namespace Dustdash::State
