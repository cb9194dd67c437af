// The level is complete: the saved record moves on to the next level and keeps the money earned,
// the banner pops in, and the scene reloads into the next level.
#pragma once
#include "engine/core/Routine.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash::State {

class CompleteGameState : public GameStateBase {
public:
    explicit CompleteGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {}
    void OnEnterState() override;

private:
    // Runs on the game manager, which outlives every state of its scene.
    static Engine::Routine LevelComplete(Engine::Ref<GameManager> manager);
};

}  // namespace Dustdash::State
