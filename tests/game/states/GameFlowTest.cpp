// The game states from the boot to the end of the collector's run.
#include <string>

#include "GameSceneFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/BatteryTransferGameState.h"
#include "game/flow/CollectorGameState.h"
#include "game/flow/GameCameraManager.h"
#include "game/flow/InitializeGameState.h"
#include "game/model/GameData.h"
#include "game/model/GameParameter.h"
#include "game/flow/WaitForInputGameState.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/IdlePlayerState.h"
#include "game/players/MovePlayerState.h"

using namespace Dustdash;
using namespace Dustdash::State;
using Kind = Engine::PointerInput::Kind;

namespace {

// Drives the booted game scene from outside: touches go into the platform's event queue, Frames()
// lets the game handle them, and the tests then compare the exact class of the game state and the
// player state. The usual path is waiting, the collector's run, then the battery transfer, with a
// game over leading back to waiting through a scene reload.
class GameFlowTest : public Testing::GameSceneTest {};

TEST_F(GameFlowTest, LevelWaitsBehindTheCollectorUntilTouched) {
    GameManager* manager = Boot();
    ASSERT_NE(Level(), nullptr);
    EXPECT_TRUE(GameStateIs<WaitForInputGameState>());
    Engine::VirtualCamera* camera = manager->CameraManager()->currentActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera,
              manager->CameraManager()->GetCamera(GameCameraManager::CameraType::FollowCollector));
    EXPECT_EQ(camera->follow(), Collector()->transform());
    EXPECT_EQ(camera->lookAt(), Collector()->transform());

    const float z = Collector()->Body()->position().z;
    // A second without a touch. A collector that had started would be about 4 units further on,
    // far outside the tolerance of a thousandth.
    Frames(60);
    EXPECT_TRUE(PlayerStateIs<IdlePlayerState>(Collector()));
    EXPECT_NEAR(Collector()->Body()->position().z, z, 1e-3f);
}

// A finger, or the mouse through the touch simulation as on a desktop.
class FirstPress : public GameFlowTest,
                   public ::testing::WithParamInterface<Engine::PointerInput::Source> {};

TEST_P(FirstPress, StartsTheRunWithinItsOwnCallbackAndADragSteers) {
    const auto source = GetParam();
    Boot();
    Engine::Screen::SetSize(540, 960);
    // Subscribed after the waiting state, so it sees what the press has done by then.
    bool running = false, collectorState = false;
    // The flags are filled inside the touch callback, so they hold the states at that moment. If
    // the waiting state put its change off to a later frame, both would stay false even though the
    // run did start.
    Level()->onTouchStartSubject.Subscribe([&](const Engine::Vector2&) {
        running = GameStateIs<CollectorGameState>();
        collectorState = PlayerStateIs<MovePlayerState>(Collector());
    });
    Touch(Kind::Down, 270.f, 300.f, source);
    Frames(1);
    EXPECT_TRUE(running);
    EXPECT_TRUE(collectorState);
    EXPECT_EQ(Level()->ActivePlayer(), Collector());
    const float z = Collector()->Body()->position().z;
    // The drag is 324 - 270 = 54 pixels, and 54 of the 540 set above is a tenth of the width. The
    // size has to be set before the touches for this sum to hold.
    Touch(Kind::Move, 324.f, 300.f, source);  // a tenth of the screen: 0.8 units to the right
    Frames(30);
    // Thirty frames are half a second, so about 2 units at full speed; 1.5 leaves some room for
    // the start.
    EXPECT_GT(Collector()->Body()->position().z, z + 1.5f);  // 4 units a second
    EXPECT_NEAR(Collector()->Body()->position().x, 0.8f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sources, FirstPress,
                         ::testing::Values(Engine::PointerInput::Source::Touch,
                                           Engine::PointerInput::Source::Mouse),
                         [](const auto& info) {
                             // The returned word becomes the end of the test's name, where
                             // GoogleTest accepts letters and digits but no spaces.
                             return info.param == Engine::PointerInput::Source::Touch ? "Finger"
                                                                                      : "Mouse";
                         });

// A parameter asset without levels leaves nothing to play: the game says so once and waits in
// its first state rather than hanging there without a word.
TEST_F(GameFlowTest, NoLevelToPlayIsSaidOnce) {
    std::string error;
    auto none = Data::GameParameter::FromJson(R"({"_levels": []})", "no-levels.json", error);
    ASSERT_TRUE(none) << error;
    // Replaces the level pinned in SetUp, and must come before Boot, where the first state looks
    // for a level. An empty list still parses, so the complaint comes from the game and not from
    // FromJson.
    Data::GameParameter::SetInstance(none);
    // Capturing starts before Boot because the message may come in the very first frame.
    Engine::LogCapture log;
    Boot();
    Frames(30);
    EXPECT_TRUE(GameStateIs<InitializeGameState>());
    int said = 0;
    // Counts lines that match the whole text. Boot runs one frame and 30 more follow, so a message
    // repeated per frame would be counted about 31 times instead of once.
    for (const auto& line : log.lines())
        said += line.text ==
                "no-levels.json: /_levels: no level to play: expected at least one level template";
    EXPECT_EQ(said, 1);
}

TEST_F(GameFlowTest, SecondTouchChangesNothing) {
    GameManager* manager = Boot();
    Touch(Kind::Down, 270.f, 300.f);
    Frames(2);
    Touch(Kind::Up, 270.f, 300.f);
    Frames(2);
    // The addresses are compared, not just the classes: a second touch that replaced the state
    // with a new one of the same class would go unseen by GameStateIs.
    const auto* state = manager->CurrentState();
    const auto* run = Collector()->CurrentState().get();
    Touch(Kind::Down, 100.f, 500.f);
    Frames(2);
    EXPECT_EQ(manager->CurrentState(), state);
    EXPECT_EQ(Collector()->CurrentState().get(), run);
}

TEST_F(GameFlowTest, CollectorGameOverReloadsTheSameLevel) {
    // The save must be on disk before Boot reads it. The pinned list has a single level, which
    // index 2 plays as well, so it is the index that tells a replay from a step to the next level.
    WriteSave(R"({"money":40,"level":2})");
    // The Ref reads as null once its object is destroyed, which lets the test check that the old
    // manager is gone without touching freed memory.
    Engine::Ref<GameManager> first = Boot();
    Touch(Kind::Down, 270.f, 300.f);
    Frames(5);
    Touch(Kind::Up, 270.f, 300.f);  // a finger still down would start the new run at once
    Frames(5);
    ASSERT_TRUE(GameStateIs<CollectorGameState>());
    const int loads = runtime->sceneLoads();
    // Puts the collector into its game over directly, so the test does not depend on an obstacle
    // in the level.
    Collector()->SetState(std::make_shared<GameOverPlayerState>(*Collector()));
    Frames(1);
    EXPECT_EQ(runtime->sceneLoads(), loads + 1);
    EXPECT_EQ(first.get(), nullptr);  // the old scene is gone
    EXPECT_EQ(Data::GameData::Instance().level, 2);
    EXPECT_EQ(Data::GameData::Instance().money, 40);
    // The reload happened in the frame before; the new scene gets one frame of its own, as in
    // Boot, to reach its waiting state.
    Frames(1);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->Model()->levelIndex, 2);
    EXPECT_TRUE(GameStateIs<WaitForInputGameState>());
    EXPECT_TRUE(PlayerStateIs<IdlePlayerState>(Collector()));
}

TEST_F(GameFlowTest, VacbotTriggerStopsTheCollectorBeforeTheTransfer) {
    GameManager* manager = Boot();
    bool stoppedDuringRun = false;
    // Records the game state at the moment the collector stops. It must still be the run, which
    // proves that the stop comes before the change to the transfer; checking both afterwards could
    // not show the order.
    Collector()->onStopMovement.Subscribe(
        [&](const Engine::Unit&) { stoppedDuringRun = GameStateIs<CollectorGameState>(); });
    Touch(Kind::Down, 270.f, 300.f);
    // Ends as soon as the transfer begins and gives up after 1800 frames, or 30 seconds. At 4
    // units a second that covers 120 units, well past the stop near 40, and the assertion below
    // reports a run that never got there.
    for (int i = 0; i < 60 * 30 && !GameStateIs<BatteryTransferGameState>(); ++i) Frames(1);
    ASSERT_TRUE(GameStateIs<BatteryTransferGameState>());
    EXPECT_TRUE(stoppedDuringRun);
    EXPECT_TRUE(PlayerStateIs<IdlePlayerState>(Collector()));
    EXPECT_EQ(manager->CameraManager()->currentActiveCamera(),
              manager->CameraManager()->GetCamera(GameCameraManager::CameraType::Transition));

    const Engine::Vector3 at = Collector()->Body()->position();
    EXPECT_GT(at.z, 38.f);
    EXPECT_LT(at.z, 41.f);
    Frames(60);
    // One more second at running speed would add 4 units, so 0.05 allows for settling but not for
    // a collector that is still moving.
    EXPECT_NEAR(Collector()->Body()->position().z, at.z, 0.05f);
    EXPECT_TRUE(GameStateIs<BatteryTransferGameState>());  // the batteries are still flying
}

}  // namespace
