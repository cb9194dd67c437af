// A whole collector run, headless, through the real input chain: a scripted finger presses
// and drags, the run starts, the collector is steered and stops at the vacbot trigger; the
// end-of-run report tells the same story.
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "game/flow/BatteryTransferGameState.h"
#include "game/flow/GameReport.h"
#include "game/flow/VacbotGameState.h"
#include "game/players/IdlePlayerState.h"
#include "game/states/GameSceneFixture.h"

using namespace Dustdash;

namespace {

class CollectorRunTest : public Testing::GameSceneTest {
protected:
    void TearDown() override {
        Engine::InputScriptPlayer::Stop();
        GameSceneTest::TearDown();
    }
};

// Press, then 30 pixels to the right in four moves (one back to the left), then let go.
constexpr const char* kScript = R"([
    {"t": 0.5, "touch": "down", "x": 270, "y": 300},
    {"t": 0.7, "touch": "move", "x": 300, "y": 300},
    {"t": 0.9, "touch": "move", "x": 340, "y": 420},
    {"t": 1.2, "touch": "move", "x": 360, "y": 420},
    {"t": 3.0, "touch": "move", "x": 300, "y": 380},
    {"t": 4.0, "touch": "up", "x": 300, "y": 380}
])";

TEST_F(CollectorRunTest, PressAndDragRunTheCollectorToTheVacbotTrigger) {
    Engine::Screen::SetSize(540, 960);
    std::string error;
    auto script = Engine::InputScript::Parse(kScript, "run script", error);
    ASSERT_TRUE(script) << error;
    ASSERT_NE(Boot(), nullptr);
    Engine::InputScriptPlayer::Play(std::move(*script));
    // The track to the trigger takes about ten seconds at 4 units a second, the flights a few
    // more; the report is taken as the vacbot takes over, before it can move.
    for (int i = 0; i < 60 * 30 && !GameStateIs<State::VacbotGameState>(); ++i) Frames(1);

    // Stopped at the trigger, the batteries have flown and the vacbot has taken over.
    ASSERT_TRUE(GameStateIs<State::VacbotGameState>());
    ASSERT_TRUE(PlayerStateIs<State::IdlePlayerState>(Collector()));

    const std::string file = (data / "report.json").string();
    ASSERT_TRUE(GameReport::Write(file, &error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    const auto report = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(report.is_object()) << text.str();
    EXPECT_EQ(report["state"], "VacbotGameState");
    EXPECT_EQ(report["saved"]["level"], 0);
    EXPECT_EQ(report["activePlayer"]["name"], "Vacbot");
    EXPECT_EQ(report["collector"]["state"], "IdlePlayerState");
    EXPECT_EQ(report["model"]["vacbotPower"], 10 * report["carriedBatteries"].get<int>());
    const auto& at = report["collector"]["position"];
    // 30 pixels of a 540-pixel screen steer 8 * 30 / 540 units to the right.
    EXPECT_NEAR(at[0].get<float>(), 8.f * 30.f / 540.f, 1e-3f);
    EXPECT_GT(at[2].get<float>(), 38.f);  // past the trigger's near face, stopped there
    EXPECT_LT(at[2].get<float>(), 41.f);
    EXPECT_EQ(report["frame"], 60 * 15 + 1);
    EXPECT_NEAR(report["time"].get<double>(), 901.0 / 60.0, 1e-3);
}

}  // namespace
