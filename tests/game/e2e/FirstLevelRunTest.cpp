// The first level played with the recorded finger of scripts/FirstLevel.json, seen from inside:
// which batteries the runner took and how, which gates it passed, and the states in order.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "game/flow/BatteryTransferGameState.h"
#include "game/flow/GameReport.h"
#include "game/flow/VacbotGameState.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/objects/AdditionGate.h"
#include "game/objects/Battery.h"
#include "game/objects/SubstractionGate.h"
#include "game/states/GameSceneFixture.h"

using namespace Dustdash;

namespace {

class FirstLevelRunTest : public Testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Engine::RuntimeOptions o = DefaultOptions();
        o.fixedFrameTime = 0.016666;  // as the command line's run
        RestartEngine(o);
    }
    void TearDown() override {
        Engine::InputScriptPlayer::Stop();
        GameSceneTest::TearDown();
    }
    template <class G>
    G* Gate(const char* name) const {
        Engine::Transform* gates = Level()->transform()->Find("Gates");
        Engine::Transform* gate = gates ? gates->Find(name) : nullptr;
        return gate ? gate->gameObject()->GetComponent<G>() : nullptr;
    }
    Battery* Placed(int index) const {
        Engine::Transform* all = Level()->transform()->Find("Batteries");
        Engine::Transform* t = all ? all->Find("Battery" + std::to_string(index)) : nullptr;
        return t ? t->gameObject()->GetComponent<Battery>() : nullptr;
    }
    bool Carries(const Battery* battery) const {
        for (const auto& b : Collector()->batteries())
            if (b == battery) return true;
        return false;
    }
};

TEST_F(FirstLevelRunTest, TheRecordedRunGathersPassesTheLeftGatesAndChargesTheVacbot) {
    Engine::Screen::SetSize(540, 960);
    std::string error;
    auto script = Engine::InputScript::Load(
        DUSTDASH_SOURCE_DIR "/tests/game/e2e/scripts/FirstLevel.json", error);
    ASSERT_TRUE(script) << error;
    ASSERT_NE(Boot(), nullptr);
    // Found by name while they still lie on the track; collecting takes them into the ring.
    std::vector<Engine::Ref<Battery>> placed;
    for (int i = 0; i <= 13; ++i) {
        placed.emplace_back(Placed(i));
        ASSERT_TRUE(placed.back()) << i;
    }
    EXPECT_EQ(Placed(14), nullptr);  // no more lie on the track
    Engine::InputScriptPlayer::Play(std::move(*script));
    int atTransfer = -1;
    for (int frame = 0; frame < 1100; ++frame) {
        Frames(1);
        if (atTransfer < 0 && GameStateIs<State::BatteryTransferGameState>())
            atTransfer = Collector()->batteryCount();
    }

    // Touched by the runner, and, in the row beside its lane (9 to 13), by the ring alone; the
    // second gate took back the last two picked up, 12 and 13.
    for (int i = 0; i <= 13; ++i) {
        Battery* b = placed[i].get();
        ASSERT_NE(b, nullptr) << i;
        EXPECT_TRUE(b->isPickedUp()) << i;
        EXPECT_EQ(Carries(b), i != 12 && i != 13) << i;
    }
    EXPECT_TRUE(Gate<AdditionGate>("GatePlus5")->hasActivated());
    EXPECT_TRUE(Gate<SubstractionGate>("GateMinus2")->hasActivated());
    EXPECT_FALSE(Gate<SubstractionGate>("GateMinus3")->hasActivated());
    EXPECT_FALSE(Gate<AdditionGate>("GatePlus4")->hasActivated());
    // 1 to start, 4 in the middle row, 5 in the left cluster, +5 at the first gate, 5 beside
    // the lane, -2 at the second gate.
    EXPECT_EQ(atTransfer, 18);
    EXPECT_EQ(Collector()->batteryCount(), 18);
    EXPECT_EQ(Manager()->Model()->Vacbot().PowerLevel().Value(), 180);

    const std::vector<std::string> order = {"InitializeGameState",      "WaitForInputGameState",
                                            "StartGameState",           "CollectorGameState",
                                            "BatteryTransferGameState", "VacbotGameState"};
    const auto report = GameReport::Build();
    // The report counts the level's gates and those the runner passed: one of each row.
    EXPECT_EQ(report["gates"]["total"], 4);
    EXPECT_EQ(report["gates"]["passed"], 2);
    const auto history = report["stateHistory"];
    ASSERT_EQ(history.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(history[i]["state"], order[i]) << i;
    // The press starts the run in its own callback; the run lasts about ten seconds.
    EXPECT_EQ(history[2]["frame"], history[3]["frame"]);
    EXPECT_NEAR(history[4]["time"].get<double>() - history[3]["time"].get<double>(), 40.0 / 4.0,
                0.5);
}

}  // namespace
