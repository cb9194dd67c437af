// Which movement command does what in which player state.
#include <memory>
#include <string>
#include <typeinfo>

#include "PlayerFixture.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/IdlePlayerState.h"
#include "game/players/MovePlayerState.h"

using namespace Dustdash;
using namespace Dustdash::State;

namespace {

// Checks the player's state machine in two ways. A table brings a fresh player into a start state,
// issues one command and compares the state before and after. Single tests then cover what the
// table can't show: how often game over is announced, the order of exit and enter calls in
// SetState, and that stopping the run drops its subscriptions. Start states are reached through
// the public commands in their legal order, except game over, which is set directly.
enum class Start { Uninitialised, Idle, Moving, GoalRun, GameOver };
enum class Command { Start, Stop, Goal };
// None expects a null state and Same expects the very same state object; the others expect a new
// object of the named type.
enum class Result { None, Same, Idle, Move, Goal, GameOver };

struct Case {
    const char* name;
    // The kind of player matters for a stop in the goal run: it sends the vacbot to game over but
    // leaves the collector's state unchanged.
    bool vacbot;
    Start start;
    Command command;
    Result result;
};

// The name of each row becomes part of a test name, so it must be unique and hold only letters and
// digits.
const Case kCases[] = {
    {"NeverInitialisedIgnoresStart", false, Start::Uninitialised, Command::Start, Result::None},
    {"NeverInitialisedIgnoresStop", false, Start::Uninitialised, Command::Stop, Result::None},
    {"NeverInitialisedIgnoresGoal", true, Start::Uninitialised, Command::Goal, Result::None},
    {"IdleStarts", false, Start::Idle, Command::Start, Result::Move},
    {"IdleIgnoresStop", false, Start::Idle, Command::Stop, Result::Same},
    {"IdleIgnoresGoal", true, Start::Idle, Command::Goal, Result::Same},
    {"MovingIgnoresStart", false, Start::Moving, Command::Start, Result::Same},
    {"MovingStops", false, Start::Moving, Command::Stop, Result::Idle},
    {"MovingGoesToGoalRun", true, Start::Moving, Command::Goal, Result::Goal},
    {"GoalRunIgnoresStart", true, Start::GoalRun, Command::Start, Result::Same},
    {"GoalRunStopEndsTheGame", true, Start::GoalRun, Command::Stop, Result::GameOver},
    {"CollectorGoalRunIgnoresStop", false, Start::GoalRun, Command::Stop, Result::Same},
    {"GameOverIgnoresStart", true, Start::GameOver, Command::Start, Result::Same},
    {"GameOverIgnoresStop", true, Start::GameOver, Command::Stop, Result::Same},
    {"GameOverIgnoresGoal", true, Start::GameOver, Command::Goal, Result::Same},
};

class PlayerStateTable : public Testing::PlayerTest, public ::testing::WithParamInterface<Case> {};

void Issue(Player& p, Command c) {
    switch (c) {
        case Command::Start:
            p.StartMovement();
            break;
        case Command::Stop:
            p.StopMovement();
            break;
        case Command::Goal:
            p.GoalMovement();
            break;
    }
}

// Matches the exact dynamic type, so a state class derived from S does not count; a null state
// matches nothing.
template <class S>
bool Is(const std::shared_ptr<Player::PlayerState>& s) {
    if (!s) return false;
    const Player::PlayerState& state = *s;
    return typeid(state) == typeid(S);
}

TEST_P(PlayerStateTable, CommandLeadsToState) {
    const Case& c = GetParam();
    Player* player = c.vacbot ? static_cast<Player*>(MakePlayer<VacbotPlayer>("Vacbot"))
                              : static_cast<Player*>(MakePlayer<CollectorPlayer>("Collector"));
    // Without Init the state stays null, and the movement commands then have nothing to act on.
    if (c.start != Start::Uninitialised) player->Init(*level);
    // The goal run is entered by way of the move state, since a goal command in idle is ignored.
    if (c.start == Start::Moving || c.start == Start::GoalRun) player->StartMovement();
    if (c.start == Start::GoalRun) player->GoalMovement();
    if (c.start == Start::GameOver)
        player->SetState(std::make_shared<GameOverPlayerState>(*player));

    // This copy shares ownership of the old state and keeps it alive, so a new state can't be
    // allocated at the same address and pass for the old one.
    const auto before = player->CurrentState();
    Issue(*player, c.command);
    const auto& after = player->CurrentState();
    switch (c.result) {
        case Result::None:
            EXPECT_EQ(after, nullptr);
            break;
        case Result::Same:
            // Compares pointers, so leaving and entering a fresh state of the same type would fail
            // here.
            EXPECT_EQ(after, before);
            break;
        case Result::Idle:
            EXPECT_TRUE(Is<IdlePlayerState>(after));
            break;
        case Result::Move:
            EXPECT_TRUE(Is<MovePlayerState>(after));
            break;
        case Result::Goal:
            EXPECT_TRUE(Is<GoalPlayerState>(after));
            break;
        case Result::GameOver:
            EXPECT_TRUE(Is<GameOverPlayerState>(after));
            break;
    }
    // Catches a row whose expected type equals its start type: the type check alone would pass
    // even if the command did nothing.
    if (c.result != Result::Same && c.result != Result::None) {
        EXPECT_NE(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, PlayerStateTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PlayerStates : public Testing::PlayerTest {};

TEST_F(PlayerStates, InitEntersIdle) {
    auto* player = MakePlayer<CollectorPlayer>("Collector");
    EXPECT_EQ(player->CurrentState(), nullptr);
    player->Init(*level);
    EXPECT_EQ(player->level(), level);
    EXPECT_TRUE(Is<IdlePlayerState>(player->CurrentState()));
}

TEST_F(PlayerStates, EachEntryIntoGameOverAnnouncesItOnce) {
    auto* player = MakePlayer<VacbotPlayer>("Vacbot");
    player->Init(*level);
    int gameOvers = 0;
    player->onGameOver.Subscribe([&](const Engine::Unit&) { ++gameOvers; });
    player->StartMovement();
    player->GoalMovement();
    player->StopMovement();
    EXPECT_EQ(gameOvers, 1);
    // Both commands are ignored in game over, so the count stays at 1.
    player->StopMovement();
    player->StartMovement();
    EXPECT_EQ(gameOvers, 1);
    // A fresh state entered from game over announces again: the count follows entries, not
    // players.
    player->SetState(std::make_shared<GameOverPlayerState>(*player));
    EXPECT_EQ(gameOvers, 2);
}

// Records the calls it gets, to check the order of SetState's steps.
class ProbeState : public PlayerStateBase {
public:
    ProbeState(Player& p, std::string& log, char tag) : PlayerStateBase(p), _log(log), _tag(tag) {}
    void OnEnterState() override { _log += std::string("+") + _tag; }
    void OnExitState() override { _log += std::string("-") + _tag; }

private:
    // Held by reference so that successive probes append to one string, which shows their calls in
    // relation to each other.
    std::string& _log;
    char _tag;
};

TEST_F(PlayerStates, EmptyStateExitsAndLaterStateEntersWithoutExit) {
    auto* player = MakePlayer<CollectorPlayer>("Collector");
    std::string log;
    player->SetState(std::make_shared<ProbeState>(*player, log, 'a'));
    player->SetState(nullptr);
    EXPECT_EQ(player->CurrentState(), nullptr);
    player->SetState(std::make_shared<ProbeState>(*player, log, 'b'));
    auto same = player->CurrentState();
    // Setting the current state again is not skipped: it exits and re-enters, which adds the final
    // "-b+b". The null state in between logs nothing itself, so "-a" is followed directly by "+b".
    player->SetState(same);
    EXPECT_EQ(log, "+a-a+b-b+b");
}

TEST_F(PlayerStates, StopDisposesEverySubscriptionOfTheRun) {
    auto* player = MakePlayer<CollectorPlayer>("Collector");
    player->Init(*level);
    player->StartMovement();
    Frames(2);
    player->StopMovement();
    // Taken after the stop, so any later change must come from a subscription that outlived the
    // run.
    const Engine::Vector3 stopped = player->Body()->position();
    const Engine::Quaternion turned = player->RotationTransform()->localRotation();
    Drag(200.f);
    Frames(5);
    EXPECT_EQ(player->Body()->position(), stopped);
    EXPECT_EQ(player->RotationTransform()->localRotation(), turned);
    // The checks above would also pass if a listener were still attached but ignored the drag;
    // this one requires that it is gone.
    EXPECT_FALSE(level->onDragSubject.HasObservers());
}

}  // namespace
