// The goal run: the vacbot drives through the goal row until a pickup it cannot pay stops it;
// that game over completes the level.
#pragma once
#include "engine/reactive/Subscription.h"
#include "engine/reactive/Unit.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash::State {

class GoalGameState : public GameStateBase {
public:
    explicit GoalGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {}
    void OnEnterState() override;
    void OnExitState() override;

private:
    void OnGameOver(const Engine::Unit&);

    Engine::Subscription _subscription;
};

}  // namespace Dustdash::State
