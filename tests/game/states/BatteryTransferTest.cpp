// The battery transfer: the view, the power gauge, ten power per landing battery, and the vacbot
// taking over once the last has landed.
#include <vector>

#include "GameSceneFixture.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/BatteryTransferGameState.h"
#include "game/flow/GameCameraManager.h"
#include "game/model/GameModel.h"
#include "game/flow/VacbotGameState.h"
#include "game/objects/Battery.h"
#include "game/players/VacbotPlayer.h"
#include "game/ui/GameUI.h"

using namespace Dustdash;
using namespace Dustdash::State;

namespace {

class BatteryTransferTest : public Testing::GameSceneTest {
protected:
    // Boots, puts `carried` batteries in the ring and starts the transfer with a hidden gauge.
    void StartTransfer(int carried) {
        GameManager* manager = Boot();
        ASSERT_NE(Collector(), nullptr);
        Collector()->AddBatteries(carried - Collector()->batteryCount());
        ASSERT_EQ(Collector()->batteryCount(), carried);
        // The HUD's own gauge, hidden since the level was set up.
        gauge = manager->UI()->PowerGauge();
        ASSERT_NE(gauge, nullptr);
        ASSERT_FALSE(gauge->gameObject()->activeSelf());
        manager->Model()->Vacbot().PowerLevel().Subscribe(
            [this](const int& power) { powers.push_back(power); });
        manager->SetState(std::make_shared<BatteryTransferGameState>(*manager));
    }

    Engine::Component* gauge = nullptr;
    std::vector<int> powers;
};

TEST_F(BatteryTransferTest, TwelveBatteriesChargeTheVacbotTenAtATime) {
    StartTransfer(12);
    GameManager* manager = Manager();
    EXPECT_TRUE(gauge->gameObject()->activeSelf());
    Engine::VirtualCamera* camera = manager->CameraManager()->currentActiveCamera();
    EXPECT_EQ(camera,
              manager->CameraManager()->GetCamera(GameCameraManager::CameraType::Transition));
    EXPECT_EQ(camera->follow(), Level()->TransitionGroup());

    // The last battery leaves at 2.2 s and lands a second later.
    Frames(60 * 3);
    EXPECT_TRUE(GameStateIs<BatteryTransferGameState>());
    EXPECT_LT(powers.back(), 120);
    Frames(30);
    ASSERT_TRUE(GameStateIs<VacbotGameState>());
    std::vector<int> expected;
    for (int p = 0; p <= 120; p += 10) expected.push_back(p);
    EXPECT_EQ(powers, expected);
    EXPECT_EQ(Level()->ActivePlayer(), Level()->Vacbot());
    EXPECT_EQ(manager->CameraManager()->currentActiveCamera(),
              manager->CameraManager()->GetCamera(GameCameraManager::CameraType::TopDownVacbot));
    for (const auto& b : Collector()->batteries()) EXPECT_FALSE(b->gameObject()->activeSelf());
}

}  // namespace
