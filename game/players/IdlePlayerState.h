// The player waiting for a start command: the only command it answers.
#pragma once
#include "engine/reactive/Subscription.h"
#include "engine/reactive/Unit.h"
#include "game/players/PlayerStateBase.h"

namespace Dustdash::State {

class IdlePlayerState : public PlayerStateBase {
public:
    explicit IdlePlayerState(Player& player) : PlayerStateBase(player) {}

    void OnEnterState() override;
    void OnExitState() override;

private:
    void OnStart(const Engine::Unit&);

    Engine::Subscription _subscription;
};

}  // namespace Dustdash::State
