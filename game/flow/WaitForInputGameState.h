// The level is on screen behind the collector; the first touch starts the run.
#pragma once
#include "engine/core/Math.h"
#include "engine/reactive/Subscription.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash::State {

class WaitForInputGameState : public GameStateBase {
public:
    explicit WaitForInputGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {}
    void OnEnterState() override;
    void OnExitState() override;

private:
    void OnTouchStart(const Engine::Vector2& position);

    Engine::Subscription _subscription;
};

}  // namespace Dustdash::State
