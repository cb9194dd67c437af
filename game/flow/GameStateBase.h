// Base of the game states, which run on the game manager.
#pragma once
#include <functional>

#include "game/flow/GameManager.h"
#include "util/pattern/State.h"
#include "util/pattern/WeakHandler.h"

namespace Dustdash::State {

class GameStateBase : public Util::Pattern::State<GameManager> {
protected:
    explicit GameStateBase(GameManager& stateMachine) : State(stateMachine) {}

    // A game over during the run: the scene reloads into the same level (the saved level has
    // not moved on), and its start screen says what this attempt lost.
    void RestartAfterGameOver();

    // A handler that reaches `method` only while this state exists.
    template <class S, class A>
    std::function<void(const A&)> Weakly(void (S::*method)(const A&)) {
        return Util::Pattern::WeakHandler<Util::Pattern::State<GameManager>>(static_cast<S*>(this),
                                                                             method);
    }
};

}  // namespace Dustdash::State
