// Base of every player state: a state of the player's own machine.
#pragma once
#include <functional>
#include <memory>

#include "game/flow/State.h"
#include "game/flow/WeakHandler.h"
#include "game/players/Player.h"

namespace Dustdash::State {

class PlayerStateBase : public Util::Pattern::State<Player> {
protected:
  explicit PlayerStateBase(Player &player)
      : Util::Pattern::State<Player>(player) {}

  // A handler that reaches `method` only while this state exists: the level's
  // drag stream, for one, may outlive the player that owns the state.
  template <class S, class A>
  std::function<void(const A &)> Weakly(void (S::*method)(const A &)) {
    return Util::Pattern::WeakHandler<Util::Pattern::State<Player>>(
        static_cast<S *>(this), method);
  }
};

} // namespace Dustdash::State
