// Base of every player state: a state of the player's own machine.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reactive/Subscription.h"
#include "util/pattern/State.h"
#include "util/pattern/WeakHandler.h"
#include "game/players/Player.h"

namespace Engine {
class Transform;
}

namespace Dustdash::State {

class PlayerStateBase : public Util::Pattern::State<Player> {
protected:
    explicit PlayerStateBase(Player& player) : Util::Pattern::State<Player>(player) {}

    // A handler that reaches `method` only while this state exists: the level's drag stream, for
    // one, may outlive the player that owns the state.
    template <class S, class A>
    std::function<void(const A&)> Weakly(void (S::*method)(const A&)) {
        return Util::Pattern::WeakHandler<Util::Pattern::State<Player>>(static_cast<S*>(this),
                                                                        method);
    }

    // Turns `model` smoothly toward the direction travelled from the lagging `prevPosition` to
    // `position` (flattened; normalised when asked), by `rate` times the frame time, and moves
    // `prevPosition` after the body by the same fraction.
    static void TurnTowardHeading(Engine::Transform& model, const Engine::Vector3& position,
                                  Engine::Vector3& prevPosition, float rate, bool normalise);
    static void DisposeAll(std::vector<Engine::Subscription>& subscriptions);
};

}  // namespace Dustdash::State
