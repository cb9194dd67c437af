// The collector's run: it ends when a player reaches the vacbot trigger at the end of the track; a
// game over of the collector restarts the level.
#pragma once
#include <vector>

#include "engine/reactive/Subscription.h"
#include "engine/reactive/Unit.h"
#include "game/flow/GameStateBase.h"

namespace Dustdash {
class Player;
}

namespace Dustdash::State {

class CollectorGameState : public GameStateBase {
public:
    explicit CollectorGameState(GameManager& stateMachine) : GameStateBase(stateMachine) {
        _subscriptions.reserve(2);
    }
    void OnEnterState() override;
    void OnExitState() override;

private:
    void OnGameOver(const Engine::Unit&);
    void OnVacbotTrigger(Player* const& player);

    std::vector<Engine::Subscription> _subscriptions;
};

}  // namespace Dustdash::State
