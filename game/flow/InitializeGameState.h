// The first game state of a scene: builds the model from the saved record, loads and initialises
// the level of the saved index, and waits for the first touch.
#pragma once
#include "game/flow/GameStateBase.h"

namespace Dustdash::State {

class InitializeGameState : public GameStateBase {
public:
    explicit InitializeGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {}
    void OnEnterState() override;
};

}  // namespace Dustdash::State
