// The vacbot phase: the player steers the vacbot over the dirty floors; it ends when a player
// enters the goal trigger, and a game over of the vacbot restarts the level.
#pragma once
#include <vector>

#include "engine/reactive/Subscription.h"
#include "engine/reactive/Unit.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash {
class Player;
}

namespace Dustdash::State {

class VacbotGameState : public GameStateBase {
public:
    explicit VacbotGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {
        _subscriptions.reserve(2);
    }
    void OnEnterState() override;
    // The vacbot is not stopped: the goal state hands it its goal run.
    void OnExitState() override;

private:
    void OnGameOver(const Engine::Unit&);
    void OnGoalTrigger(Player* const& player);

    std::vector<Engine::Subscription> _subscriptions;
};

}  // namespace Dustdash::State
