// The last three game states in the game's own scene: the vacbot phase and its game over, the
// goal run, and the completion that saves the next level with the money earned.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "game/flow/CompleteGameState.h"
#include "game/flow/GameCameraManager.h"
#include "game/model/GameData.h"
#include "game/flow/GoalGameState.h"
#include "game/flow/VacbotGameState.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/MovePlayerState.h"
#include "game/players/VacbotPlayer.h"
#include "game/states/GameSceneFixture.h"

using namespace Dustdash;
using namespace Dustdash::State;

namespace {

class VacbotPhaseTest : public Testing::GameSceneTest {
protected:
    // The game held at the start of the vacbot phase with `power`, the collector's part skipped.
    GameManager* EnterVacbotPhase(int power) {
        GameManager* manager = Boot();
        manager->Model()->Vacbot().AddPower(power);
        manager->SetState(std::make_shared<VacbotGameState>(*manager));
        return manager;
    }
    VacbotPlayer* Vacbot() const { return Level() ? Level()->Vacbot() : nullptr; }
    std::string SaveText() const {
        std::stringstream text;
        text << std::ifstream(data / "SaveData/UserData/user_data.txt").rdbuf();
        return text.str();
    }
    bool CameraIs(GameCameraManager::CameraType type) const {
        GameCameraManager* cameras = Manager()->CameraManager();
        return cameras->currentActiveCamera() == cameras->GetCamera(type);
    }
};

TEST_F(VacbotPhaseTest, TheVacbotRunsUnderTheTopDownCameraAndTheGoalTriggerStartsTheGoalRun) {
    GameManager* manager = EnterVacbotPhase(100);
    EXPECT_EQ(Level()->ActivePlayer(), Vacbot());
    EXPECT_TRUE(PlayerStateIs<MovePlayerState>(Vacbot()));
    EXPECT_TRUE(CameraIs(GameCameraManager::CameraType::TopDownVacbot));
    int stops = 0;
    Vacbot()->onStopMovement.Subscribe([&](const Engine::Unit&) { ++stops; });
    Level()->GoalEventTrigger().OnNext(Vacbot());
    EXPECT_TRUE(GameStateIs<GoalGameState>());
    EXPECT_EQ(stops, 0);  // straight from steering into the goal run
    EXPECT_TRUE(PlayerStateIs<GoalPlayerState>(Vacbot()));
    EXPECT_TRUE(CameraIs(GameCameraManager::CameraType::FollowVacbot));
    // The vacbot phase has let go: a second goal value changes nothing.
    const auto* goal = manager->CurrentState();
    Level()->GoalEventTrigger().OnNext(Vacbot());
    EXPECT_EQ(manager->CurrentState(), goal);
}

TEST_F(VacbotPhaseTest, AGameOverInTheVacbotPhaseReloadsTheSameLevel) {
    WriteSave(R"({"money":40,"level":0})");
    Engine::Ref<GameManager> first = EnterVacbotPhase(0);
    const int loads = runtime->sceneLoads();
    Vacbot()->SetState(std::make_shared<GameOverPlayerState>(*Vacbot()));
    Frames(1);
    EXPECT_EQ(runtime->sceneLoads(), loads + 1);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(Data::GameData::Instance().level, 0);
    EXPECT_EQ(SaveText(), R"({"money":40,"level":0})");  // untouched
    Frames(1);
    EXPECT_TRUE(GameStateIs<WaitForInputGameState>());
}

TEST_F(VacbotPhaseTest, CompletionSavesTheNextLevelWithTheMoneyAndReloadsIntoIt) {
    WriteSave(R"({"money":40,"level":0})");
    GameManager* manager = EnterVacbotPhase(100);
    manager->Model()->AddMoney(80);
    Level()->GoalEventTrigger().OnNext(Vacbot());
    Engine::Ref<GameManager> first = manager;
    const int loads = runtime->sceneLoads();
    Vacbot()->StopMovement();  // the goal run meets a pickup it cannot pay
    EXPECT_TRUE(GameStateIs<CompleteGameState>());
    EXPECT_EQ(SaveText(), "{\"money\":120,\"level\":1}\n");
    // A payment still on its way during the banner reaches the record too.
    manager->Model()->AddMoney(5);
    EXPECT_EQ(Data::GameData::Instance().money, 125);
    for (int i = 0; i < 120 && runtime->sceneLoads() == loads; ++i) Frames(1);
    EXPECT_EQ(runtime->sceneLoads(), loads + 1);
    EXPECT_EQ(first.get(), nullptr);
    Frames(1);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->Model()->levelIndex, 1);
    EXPECT_EQ(Manager()->Model()->Money().Value(), 125);
    EXPECT_EQ(SaveText(), "{\"money\":120,\"level\":1}\n");  // the next completion writes again
}

// The completion's mirror of the money writes into the record it was made for, and only
// while that record lives: forgotten during the banner, it is read afresh and left alone.
TEST_F(VacbotPhaseTest, TheCompletionsMoneyMirrorEndsWithItsRecord) {
    WriteSave(R"({"money":40,"level":0})");
    GameManager* manager = EnterVacbotPhase(100);
    manager->Model()->AddMoney(80);
    Level()->GoalEventTrigger().OnNext(Vacbot());
    Vacbot()->StopMovement();
    ASSERT_TRUE(GameStateIs<CompleteGameState>());
    Data::GameData::ForgetInstance();
    manager->Model()->AddMoney(5);
    EXPECT_EQ(Data::GameData::Instance().money, 120);  // as saved
    manager->Model()->AddMoney(5);
    EXPECT_EQ(Data::GameData::Instance().money, 120);
}

TEST_F(VacbotPhaseTest, AFailedSaveIsLoggedAndTheGameGoesOnIntoTheNextLevel) {
    // A file where the save folder should be: the folder cannot be made.
    std::ofstream(data / "SaveData") << "in the way";
    std::string errors;
    auto previous = Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view text) {
        if (level >= Engine::LogLevel::Error) errors += std::string(text) + "\n";
    });
    GameManager* manager = EnterVacbotPhase(100);
    manager->Model()->AddMoney(70);
    Level()->GoalEventTrigger().OnNext(Vacbot());
    const int loads = runtime->sceneLoads();
    Vacbot()->StopMovement();
    for (int i = 0; i < 120 && runtime->sceneLoads() == loads; ++i) Frames(1);
    Frames(1);
    Engine::Log::SetSink(previous);
    EXPECT_NE(errors.find("not saved"), std::string::npos) << errors;
    EXPECT_EQ(runtime->sceneLoads(), loads + 1);
    EXPECT_EQ(Data::GameData::Instance().level, 1);
    EXPECT_EQ(Data::GameData::Instance().money, 70);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->Model()->levelIndex, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "SaveData"));
}

}  // namespace
