// One state of a machine of type T (the game manager, a player).
#pragma once

namespace Dustdash::Util::Pattern {

// T is the machine's own type, which implements IStateMachine<T>.
template <class T>
class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnterState() = 0;
    virtual void OnExitState() = 0;
};

}  // namespace Dustdash::Util::Pattern
