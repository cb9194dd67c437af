// The knock-back after the vacbot ran into a stronger enemy: one backward push at the contact,
// one second in which no state drives the character and no command counts, then on to the state
// chosen at the contact (the interrupted one, or game over). The one command kept for later is
// the goal movement: the goal reached during the push is run once the push is over, so the
// interrupted run does not go on past the goal as if it had never been reached.
#pragma once
#include <memory>

#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "game/players/PlayerStateBase.h"

namespace Dustdash::State {

class DamagePlayerState : public PlayerStateBase {
public:
    // The push's size and length, whatever the enemy or the vacbot.
    static constexpr float kImpulse = 10.f;
    static constexpr double kDuration = 1.0;

    DamagePlayerState(Player& stateMachine, const Engine::Collision& damageCollision,
                      std::shared_ptr<Player::PlayerState> nextState);

    void OnEnterState() override;
    void OnExitState() override;

private:
    Engine::Routine DamageAnimation();
    void OnGoal(const Engine::Unit&) { _goalPending = true; }

    // Only the contact points are read, never the record's object pointers, which may be gone.
    Engine::Collision _damageCollision;
    std::shared_ptr<Player::PlayerState> _nextState;
    Engine::RoutineHandle _routine;
    Engine::Subscription _goal;
    bool _goalPending = false;
};

}  // namespace Dustdash::State
