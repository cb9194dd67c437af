// Base of concrete states: holds the machine and hands it on to the next state.
#pragma once
#include <memory>
#include <type_traits>

#include "util/pattern/IState.h"
#include "util/pattern/IStateMachine.h"

namespace Dustdash::Util::Pattern {

template <class T>
class State : public IState<T>, public std::enable_shared_from_this<State<T>> {
public:
    void OnEnterState() override {}
    void OnExitState() override {}

protected:
    explicit State(T& stateMachine) : stateMachine(stateMachine) {
        static_assert(std::is_base_of_v<IStateMachine<T>, T>,
                      "a state's machine must implement IStateMachine of its own type");
    }

    // The machine may drop its last hold on this state while handing over, so the state
    // keeps itself alive until the hand-over returns; a state does nothing after it.
    void MoveToNextState(std::shared_ptr<IState<T>> nextState) {
        auto self = this->weak_from_this().lock();
        static_cast<IStateMachine<T>&>(stateMachine).SetState(std::move(nextState));
    }

    T& stateMachine;
};

}  // namespace Dustdash::Util::Pattern
