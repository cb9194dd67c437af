// The report's run log stays the same size however long the game runs: the latest states in
// the order entered, and how many came before them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/flow/GameManager.h"
#include "game/flow/GameReport.h"
#include "game/model/PlayLog.h"
#include "util/pattern/IState.h"
#include "support/EngineFixture.h"

namespace {

struct Resting : Dustdash::Util::Pattern::IState<Dustdash::GameManager> {
    void OnEnterState() override {}
    void OnExitState() override {}
};
struct Running : Resting {};

class GameReportTest : public Testing::EngineTest {};

TEST_F(GameReportTest, TheStateHistoryKeepsTheLatestStates) {
    using Dustdash::GameReport;
    using Dustdash::PlayLog;
    const Resting resting;
    const Running running;
    PlayLog::RecordState(typeid(resting));
    Frames(1);
    PlayLog::RecordState(typeid(running));
    auto report = GameReport::Build();
    ASSERT_EQ(report["stateHistory"].size(), 2u);
    EXPECT_EQ(report["stateHistory"][0]["state"], "Resting");
    EXPECT_EQ(report["stateHistory"][1]["state"], "Running");
    EXPECT_FALSE(report.contains("stateHistoryDropped"));

    // Far more states than are kept: the oldest go, in order.
    const size_t more = 3 * PlayLog::kKeptStates + 5;
    for (size_t i = 0; i < more; ++i) {
        PlayLog::RecordState(i % 2 ? typeid(running) : typeid(resting));
        Frames(1);
    }
    report = GameReport::Build();
    const auto& history = report["stateHistory"];
    ASSERT_EQ(history.size(), PlayLog::kKeptStates);
    EXPECT_EQ(report["stateHistoryDropped"], more + 2 - PlayLog::kKeptStates);
    for (size_t i = 1; i < history.size(); ++i)
        EXPECT_EQ(history[i]["frame"].get<long long>(),
                  history[i - 1]["frame"].get<long long>() + 1);
    EXPECT_EQ(history.back()["state"], (more - 1) % 2 ? "Running" : "Resting");  // the last one
    EXPECT_EQ(history.back()["frame"].get<long long>() + 1, report["frame"].get<long long>());
}

}  // namespace
