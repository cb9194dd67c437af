// A machine parameterised by its own type. States are shared: a state that hands over
// creates its successor, and the damage state hands a player back to the state it
// interrupted.
//
// The contract of SetState, for every machine: exit the current state if there is one,
// record the new state (also when it is null), then enter it if it is not null. Nothing
// checks whether the new state is the current one. A machine enters the state through
// its argument, which keeps the state alive while it hands over from OnEnterState.
#pragma once
#include <memory>

#include "util/pattern/IState.h"

namespace Dustdash::Util::Pattern {

template <class T>
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    virtual void SetState(std::shared_ptr<IState<T>> newState) = 0;
};

}  // namespace Dustdash::Util::Pattern
