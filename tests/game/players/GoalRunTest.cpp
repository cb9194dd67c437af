// The goal run: pulled onto the centre line, one and a half times the speed, each pickup told
// the power once, drags ignored.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/VacbotFixture.h"

using namespace Dustdash;

namespace {

// Drives a vacbot through start and then goal movement, and reads its position, its state and the
// pickups after a counted number of frames. The fixture takes one physics step per frame, so
// frames convert directly to distance, 0.12 units each in the goal run. GoalMovement has to follow
// StartMovement, because an idle player ignores it.
class GoalRun : public Testing::VacbotTest {
protected:
    // The box is 1 deep, so its front face lies half a unit before the given position: a pickup at
    // z 4.5 is met at z 4.
    Goal::GoalObject* MakePickup(int value, const Engine::Vector3& at) {
        Engine::GameObject* go = Engine::GameObject::Create("Pickup");
        go->SetLayer(static_cast<int>(Util::LayerEnum::GoalReward));
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({3, 1.5f, 1});
        auto* goal = go->AddComponent<Goal::GoalObject>();
        goal->SetPowerValue(value);
        return goal;
    }
};

TEST_F(GoalRun, PullsOntoTheCentreLineAtOneAndAHalfTimesTheSpeed) {
    auto* vacbot = MakeVacbot(0, {4, 0, 0});
    vacbot->StartMovement();
    vacbot->GoalMovement();
    Drag(300.f);  // no steering in the goal run
    Frames(1);
    Engine::Vector3 p = vacbot->Body()->position();
    // Each step leaves -0.05 of the offset from the centre: 4 becomes -0.2 here, and -0.2 becomes
    // 0.01 in the next step.
    EXPECT_NEAR(p.x, -0.2f, 1e-5f);
    EXPECT_NEAR(p.z, 4.f * 1.5f * 0.02f, 1e-5f);
    Frames(1);
    p = vacbot->Body()->position();
    EXPECT_NEAR(p.x, 0.01f, 1e-6f);
    EXPECT_NEAR(p.z, 0.24f, 1e-5f);
}

TEST_F(GoalRun, EachPickupIsToldThePowerOnceWhenTheRayFirstReachesIt) {
    auto* vacbot = MakeVacbot(10);
    vacbot->StartMovement();
    vacbot->GoalMovement();
    Goal::GoalObject* near = MakePickup(10, {0, 0, 4.5f});  // within the ray's 5 units
    Goal::GoalObject* far = MakePickup(10, {0, 0, 30.f});
    Frames(1);
    EXPECT_TRUE(near->canPickup());
    EXPECT_FALSE(far->canPickup());
    // Told again, the lower power would make the pickup unpayable.
    model->TakeDamage(10);
    // Eleven steps in all reach only z 1.32, so the pickup stays ahead within the ray and no
    // contact ends the run.
    Frames(10);
    EXPECT_TRUE(near->canPickup());
    EXPECT_NE(dynamic_cast<State::GoalPlayerState*>(vacbot->CurrentState().get()), nullptr);
}

TEST_F(GoalRun, AnUnpaidPickupStopsTheVacbotIntoGameOver) {
    auto* vacbot = MakeVacbot(5);
    vacbot->StartMovement();
    vacbot->GoalMovement();
    MakePickup(20, {0, 0, 3.f});
    int gameOvers = 0;
    vacbot->onGameOver.Subscribe([&](const Engine::Unit&) { ++gameOvers; });
    // Unstopped, 60 steps would cover 7.2 units, well past the pickup at 3.
    Frames(60);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_NE(dynamic_cast<State::GameOverPlayerState*>(vacbot->CurrentState().get()), nullptr);
    const float stopped = vacbot->Body()->position().z;
    EXPECT_LT(stopped, 3.f);
    Frames(10);
    EXPECT_FLOAT_EQ(vacbot->Body()->position().z, stopped);
}

}  // namespace
