// The hand-made level (the fourth of the game) played whole, headless, through the real input
// chain: a scripted finger runs the collector through the batteries, then steers the vacbot with
// the screen drags a player would make, reading where the vacbot is: it snakes over the first floor
// until every cell has paid, swallows the weaker enemies on its way, runs into a stronger one once
// and goes on, and eats the goal row until a pickup it cannot pay. The level completes into the
// next one. A second run drives a vacbot without power into a stronger enemy: game over, the same
// level again.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/physics/Rigidbody.h"
#include "game/model/GameData.h"
#include "game/model/GameModel.h"
#include "game/flow/GameReport.h"
#include "game/flow/GoalGameState.h"
#include "game/flow/VacbotGameState.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/objects/DirtyFloor.h"
#include "game/objects/MoneyChecker.h"
#include "game/players/DamagePlayerState.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/MovePlayerState.h"
#include "game/players/VacbotPlayer.h"
#include "game/states/GameSceneFixture.h"

using namespace Dustdash;
using Kind = Engine::PointerInput::Kind;

namespace {

constexpr float kWidth = 540.f;

// A point of the vacbot's planned path: be at `x` when the vacbot reaches `z`.
struct Waypoint {
    float z, x;
};

class FirstLevelTest : public Testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Engine::Screen::SetSize(static_cast<int>(kWidth), 960);
    }
    void TearDown() override {
        Engine::InputScriptPlayer::Stop();
        GameSceneTest::TearDown();
    }

    void PlayScript(const std::string& text) {
        std::string error;
        auto script = Engine::InputScript::Parse(text, "run script", error);
        ASSERT_TRUE(script) << error;
        Engine::InputScriptPlayer::Play(std::move(*script));
    }
    VacbotPlayer* Vacbot() const { return Level() ? Level()->Vacbot() : nullptr; }

    // The vacbot's path at `z`, between the waypoints.
    static float PathX(const std::vector<Waypoint>& path, float z) {
        if (z <= path.front().z) return path.front().x;
        for (size_t i = 1; i < path.size(); ++i)
            if (z <= path[i].z) {
                const float t = (z - path[i - 1].z) / (path[i].z - path[i - 1].z);
                return path[i - 1].x + (path[i].x - path[i - 1].x) * t;
            }
        return path.back().x;
    }

    // One frame of a finger steering the vacbot toward `targetX`: a move of as many pixels as
    // the distance needs, lifted and put down again in the middle when it nears an edge.
    void Steer(float targetX) {
        const float x = Vacbot()->Body()->position().x;
        float dx = (targetX - x) * kWidth / Vacbot()->DeltaXModifier();
        dx = std::clamp(dx, -24.f, 24.f);
        if (!_down) {
            _fingerX = kWidth / 2;
            Touch(Kind::Down, _fingerX, 300.f);
            _down = true;
        } else if (_fingerX + dx < 20.f || _fingerX + dx > kWidth - 20.f) {
            Touch(Kind::Up, _fingerX, 300.f);
            _down = false;
        } else if (std::abs(dx) >= 0.5f) {
            _fingerX += dx;
            Touch(Kind::Move, _fingerX, 300.f);
        }
        Frames(1);
    }

    // The game states of the run's report, in order.
    static std::vector<std::string> StatesOf(const nlohmann::ordered_json& report) {
        std::vector<std::string> states;
        for (const auto& entry : report["stateHistory"]) states.push_back(entry["state"]);
        return states;
    }

    void LiftFinger() {
        if (_down) Touch(Kind::Up, _fingerX, 300.f);
        _down = false;
    }

    std::string SaveText() const {
        std::stringstream text;
        text << std::ifstream(data / "SaveData/UserData/user_data.txt").rdbuf();
        return text.str();
    }

    bool _down = false;
    float _fingerX = kWidth / 2;
};

// Through the batteries and the gates (the batteries' own run), then let go.
constexpr const char* kCollectorRun = R"([
    {"t": 0.5, "touch": "down", "x": 270, "y": 300},
    {"t": 2.6, "touch": "move", "x": 200, "y": 300},
    {"t": 2.8, "touch": "move", "x": 130, "y": 300},
    {"t": 2.9, "touch": "move", "x": 101, "y": 300},
    {"t": 7.6, "touch": "move", "x": 140, "y": 310},
    {"t": 7.8, "touch": "move", "x": 200, "y": 310},
    {"t": 8.0, "touch": "move", "x": 270, "y": 310},
    {"t": 8.2, "touch": "up", "x": 270, "y": 310}
])";

TEST_F(FirstLevelTest, TheWholeLevelPlaysIntoTheNextOne) {
    PlayScript(kCollectorRun);
    ASSERT_NE(Boot(), nullptr);
    for (int i = 0; i < 60 * 40 && !GameStateIs<State::VacbotGameState>(); ++i) Frames(1);
    ASSERT_TRUE(GameStateIs<State::VacbotGameState>());
    GameModel* model = Manager()->Model();
    const int startPower = model->Vacbot().PowerLevel().Value();
    EXPECT_GT(startPower, 60);  // the batteries charged it, 10 each

    // What the level pays, and how the vacbot's power moves.
    std::vector<int> payments;
    std::vector<double> paidAt;
    Level()->onRewardEarned.Subscribe([&](const CleanRewardData& r) {
        payments.push_back(r.money);
        paidAt.push_back(Engine::Time::timeAsDouble());
    });
    std::vector<int> gains, losses;
    int power = startPower;
    model->Vacbot().PowerLevel().Subscribe([&](const int& p) {
        if (p > power) gains.push_back(p - power);
        if (p < power) losses.push_back(power - p);
        power = p;
    });

    // Snake over the first floor (3 x 3 cells, 3.2 apart, around z = 53), take the weak enemy
    // at (2, 61.5), run into the strong one at (-2.5, 66), then the weak ones at (0, 72.5),
    // (-3, 77) and (-2, 84.5), clear of the strong ones at (2.5, 78) and (2.5, 88).
    const std::vector<Waypoint> path = {{47.5f, 3.6f},  {50.5f, -3.6f}, {54.5f, 3.6f},
                                        {57.5f, -3.6f}, {59.f, 2.f},    {61.5f, 2.f},
                                        {63.f, -2.5f},  {67.f, -2.5f}};
    const std::vector<Waypoint> after = {{68.f, 1.f},  {70.f, 0.f},  {72.5f, 0.f}, {75.f, -3.f},
                                         {79.f, -3.f}, {82.f, -2.f}, {90.f, -2.f}, {93.f, 0.f}};
    bool knockedBack = false, movedOn = false;
    int damageStates = 0;
    std::shared_ptr<Player::PlayerState> seen;
    for (int i = 0; i < 60 * 40 && GameStateIs<State::VacbotGameState>(); ++i) {
        const auto& state = Vacbot()->CurrentState();
        if (state != seen && dynamic_cast<State::DamagePlayerState*>(state.get())) ++damageStates;
        seen = state;
        knockedBack = knockedBack || damageStates > 0;
        movedOn = movedOn || (knockedBack && dynamic_cast<State::MovePlayerState*>(state.get()));
        const float z = Vacbot()->Body()->position().z;
        Steer(knockedBack ? PathX(after, z) : PathX(path, z));
    }
    ASSERT_TRUE(GameStateIs<State::GoalGameState>());
    LiftFinger();  // a finger still down would start the next level's run
    EXPECT_EQ(damageStates, 1);
    EXPECT_TRUE(movedOn);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0], 10);
    // Every weak enemy on the way, by its power.
    std::multiset<int> sucked(gains.begin(), gains.end());
    for (int p : {20, 30, 40, 50}) EXPECT_EQ(sucked.count(p), 1u) << p;

    // The first floor is clean: each cell paid once, then the glint's ten ticks of 50.
    auto* first = Level()->GetComponentInChildren<DirtyFloor>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->complete());
    EXPECT_EQ(first->checkerCounter(), 9);
    EXPECT_EQ(std::count(payments.begin(), payments.end(), 50), 10);
    const int cellPayments = static_cast<int>(std::count(payments.begin(), payments.end(), 10));
    int cellsOff = 0;
    std::vector<MoneyChecker*> cells;
    Level()->gameObject()->GetComponentsInChildren(cells, true);
    for (MoneyChecker* c : cells) cellsOff += c->gameObject()->activeSelf() ? 0 : 1;
    EXPECT_EQ(cellPayments, cellsOff);  // once each

    // The goal run: no more steering; it ends at a pickup the power cannot pay.
    const int goalPower = model->Vacbot().PowerLevel().Value();
    int earned = 0;
    for (int p : payments) earned += p;
    const Engine::Ref<GameManager> firstManager = Manager();
    for (int i = 0; i < 60 * 30 && firstManager; ++i) Frames(1);
    ASSERT_EQ(firstManager.get(), nullptr) << "the level never completed";
    EXPECT_EQ(goalPower, power);  // the goal run spends nothing
    EXPECT_EQ(SaveText(), "{\"money\":" + std::to_string(earned) + ",\"level\":1}\n");
    Frames(2);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->Model()->levelIndex, 1);
    EXPECT_TRUE(GameStateIs<State::WaitForInputGameState>());

    const auto report = GameReport::Build();
    const std::vector<std::string> expected = {
        "InitializeGameState",      "WaitForInputGameState", "StartGameState", "CollectorGameState",
        "BatteryTransferGameState", "VacbotGameState",       "GoalGameState",  "CompleteGameState",
        "InitializeGameState",      "WaitForInputGameState"};
    EXPECT_EQ(StatesOf(report), expected);
    EXPECT_EQ(report["moneyEarned"], earned);
    EXPECT_EQ(report["cellsPaid"], cellPayments);
    EXPECT_EQ(report["saved"]["money"], earned);

    // Heard on the way: the music from the first touch (the next level has not been touched
    // yet), and an effect at each event.
    const auto& sounds = report["sounds"];
    EXPECT_EQ(sounds.value("Bgm", 0), 1);
    EXPECT_GT(sounds.value("Battery", 0), 0);
    EXPECT_GT(sounds.value("GatePlus", 0) + sounds.value("GateMinus", 0), 0);
    // A payment tick at most every sixth of a second: a payment heard, then those that follow
    // it within that time unheard.
    int ticks = 0;
    double lastTick = -1.0;
    for (double t : paidAt)
        if (ticks == 0 || t - lastTick >= 1.0 / 6.0 - 1e-9) {
            ++ticks;
            lastTick = t;
        }
    EXPECT_LT(ticks, static_cast<int>(payments.size()));  // the floor's bonus came in a burst
    EXPECT_EQ(sounds.value("Payment", 0), ticks);
    EXPECT_EQ(sounds.value("Swallow", 0), static_cast<int>(gains.size()));
    EXPECT_EQ(sounds.value("KnockBack", 0), 1);
    EXPECT_GT(sounds.value("Goal", 0), 0);
    EXPECT_EQ(sounds.value("Complete", 0), 1);
}

// The collector keeps to the left edge, past most of the batteries: the vacbot starts with
// little power, swallows the small enemy on its lane and runs again and again into the strong
// one behind it (power 300), 10 power a time, until nothing is left.
constexpr const char* kPoorRun = R"([
    {"t": 0.5, "touch": "down", "x": 520, "y": 300},
    {"t": 0.7, "touch": "move", "x": 318, "y": 300},
    {"t": 0.9, "touch": "move", "x": 116, "y": 300},
    {"t": 1.0, "touch": "up", "x": 116, "y": 300}
])";

TEST_F(FirstLevelTest, AGameOverInTheVacbotPhaseReloadsTheSameLevel) {
    PlayScript(kPoorRun);
    ASSERT_NE(Boot(), nullptr);
    for (int i = 0; i < 60 * 40 && !GameStateIs<State::VacbotGameState>(); ++i) Frames(1);
    ASSERT_TRUE(GameStateIs<State::VacbotGameState>());
    const int startPower = Manager()->Model()->Vacbot().PowerLevel().Value();
    EXPECT_LT(startPower, 100);
    std::vector<int> losses;
    int power = startPower;
    Manager()->Model()->Vacbot().PowerLevel().Subscribe([&](const int& p) {
        if (p < power) losses.push_back(power - p);
        power = p;
    });
    const Engine::Ref<GameManager> first = Manager();
    const int loads = runtime->sceneLoads();
    // Down the lane of the enemies at (-2.5, 55.5) (power 10) and (-2.5, 66) (power 300).
    for (int i = 0; i < 60 * 40 && first; ++i) Steer(-2.5f);
    ASSERT_EQ(first.get(), nullptr) << "no game over";
    // The small enemy's 10, then 10 per contact down to nothing.
    EXPECT_EQ(static_cast<int>(losses.size()), (startPower + 10) / 10);
    for (int loss : losses) EXPECT_EQ(loss, 10);
    EXPECT_EQ(runtime->sceneLoads(), loads + 1);
    EXPECT_EQ(Data::GameData::Instance().level, 0);
    EXPECT_FALSE(std::filesystem::exists(data / "SaveData/UserData/user_data.txt"));
    Frames(2);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->Model()->levelIndex, 0);
    const auto states = StatesOf(GameReport::Build());
    ASSERT_GE(states.size(), 8u);
    EXPECT_EQ(states[5], "VacbotGameState");
    EXPECT_EQ(states[6], "InitializeGameState");  // no goal, no completion
}

}  // namespace
