// Base of the game states, which run on the game manager.
#pragma once
#include "game/flow/GameManager.h"
#include "game/flow/State.h"

namespace Dustdash::State {

class GameStateBase : public Util::Pattern::State<GameManager> {
protected:
    explicit GameStateBase(GameManager& stateMachine) : State(stateMachine) {}
};

}  // namespace Dustdash::State
