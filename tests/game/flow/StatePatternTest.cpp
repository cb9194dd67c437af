// The state pattern's contract: exit, record, enter; chains run inside the first call.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/pattern/IStateMachine.h"
#include "util/pattern/State.h"

using namespace Dustdash::Util::Pattern;

namespace {

// Runs a minimal state machine and compares the order of its calls through a log kept in the
// machine, to which each state adds its enter and exit. SetState drives everything, and a state
// with a successor hands over from its own enter, so SetState can run nested inside itself. The
// machine shares ownership of its current state, which lets a test give up its own reference and
// see when the state dies.
class Machine : public IStateMachine<Machine> {
public:
    void SetState(std::shared_ptr<IState<Machine>> newState) override {
        if (_current) _current->OnExitState();
        // Stored before the enter call, because a nested SetState must find the new state here to
        // exit it. Stored afterwards, the outer call would overwrite the successor.
        _current = newState;
        if (newState) newState->OnEnterState();  // held by the argument while it runs
    }
    IState<Machine>* current() const { return _current.get(); }
    std::vector<std::string> log;

private:
    std::shared_ptr<IState<Machine>> _current;
};

class Named : public State<Machine> {
public:
    Named(Machine& m, std::string name) : State(m), _name(std::move(name)) {}
    void OnEnterState() override {
        State::OnEnterState();
        stateMachine.log.push_back("enter " + _name);
        // The handover comes after the log entry; the other way round the log would read exit b,
        // enter c, enter b.
        if (next) MoveToNextState(std::move(next));
    }
    void OnExitState() override {
        State::OnExitState();
        stateMachine.log.push_back("exit " + _name);
    }
    std::shared_ptr<IState<Machine>> next;  // handed over to from inside OnEnterState

private:
    std::string _name;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StatePattern, NullLeavesNoStateAndTheNextEntersWithoutAnExit) {
    Machine m;
    auto a = std::make_shared<Named>(m, "a");
    auto b = std::make_shared<Named>(m, "b");
    m.SetState(a);
    // Exits a and stores null, so SetState(b) below finds nothing to exit.
    m.SetState(nullptr);
    EXPECT_EQ(m.current(), nullptr);
    m.SetState(b);
    EXPECT_EQ(m.log, (Log{"enter a", "exit a", "enter b"}));
    EXPECT_EQ(m.current(), b.get());
}

TEST(StatePattern, SettingTheCurrentStateAgainExitsAndReenters) {
    Machine m;
    auto a = std::make_shared<Named>(m, "a");
    m.SetState(a);
    // SetState doesn't compare old and new, so the same object gets a full exit and enter.
    m.SetState(a);
    EXPECT_EQ(m.log, (Log{"enter a", "exit a", "enter a"}));
}

TEST(StatePattern, HandingOverInsideEnterChainsWithinTheOneCall) {
    Machine m;
    auto c = std::make_shared<Named>(m, "c");
    auto b = std::make_shared<Named>(m, "b");
    b->next = c;
    // A weak pointer is no owner, so it watches b without prolonging its life.
    std::weak_ptr<Named> watchB = b;
    m.SetState(std::move(b));  // the machine holds the only reference to b
    EXPECT_EQ(m.log, (Log{"enter b", "exit b", "enter c"}));
    EXPECT_EQ(m.current(), c.get());
    EXPECT_TRUE(watchB.expired());  // released once its own call returned
}
