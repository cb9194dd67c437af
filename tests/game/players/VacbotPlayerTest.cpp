// The vacbot: its sizes follow the power, its suction sphere reaches as far as its width says,
// and contacts with enemies and goal pickups do what their power says.
#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/players/DamagePlayerState.h"
#include "game/players/GameOverPlayerState.h"
#include "game/players/GoalPlayerState.h"
#include "game/players/MovePlayerState.h"
#include "game/players/VacbotFixture.h"

using namespace Dustdash;
using namespace Dustdash::State;

namespace {

template <class S>
bool Is(const std::shared_ptr<Player::PlayerState>& s) {
    return s && dynamic_cast<S*>(s.get()) != nullptr;
}

class Vacbot : public Testing::VacbotTest {};

struct SizeCase {
    const char* name;
    int maxPower;
    int power;
    float scale;
    float brush;
};

class VacbotSizes : public Testing::VacbotTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(VacbotSizes, BodyColliderAndBrushFollowThePower) {
    const SizeCase& c = GetParam();
    level->SetMaxPower(c.maxPower);  // the vacbot takes it in Init
    auto* vacbot = MakeVacbot(0);
    EXPECT_EQ(vacbot->MaxPower(), c.maxPower);
    model->AddPower(c.power);
    EXPECT_FLOAT_EQ(vacbot->RotationTransform()->GetChild(0)->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(vacbot->RotationTransform()->GetChild(0)->localScale().y, c.scale);
    EXPECT_FLOAT_EQ(vacbot->brush().scale(), c.brush);
    const auto size = vacbot->GetComponent<Engine::BoxCollider>()->size();
    EXPECT_FLOAT_EQ(size.x, c.scale);
    EXPECT_FLOAT_EQ(size.y, 0.4f);
    EXPECT_FLOAT_EQ(size.z, c.scale);
    EXPECT_FLOAT_EQ(vacbot->Width(), c.scale);  // base width 1
}

INSTANTIATE_TEST_SUITE_P(Cases, VacbotSizes,
                         ::testing::Values(SizeCase{"NoPower", 500, 0, 1.5f, 0.08f},
                                           SizeCase{"HalfPower", 500, 250, 2.25f, 0.12f},
                                           SizeCase{"FullPower", 500, 500, 3.f, 0.16f},
                                           SizeCase{"AboveFullPowerIsCapped", 500, 900, 3.f, 0.16f},
                                           SizeCase{"ZeroMaxPowerKeepsBaseSizes", 0, 300, 1.5f,
                                                    0.08f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
    const char* name;
    int power;
    Engine::Vector3 enemyAt;  // the enemy is a sphere of radius 0.1
    bool sucked;
};

class SuctionReach : public Testing::VacbotTest, public ::testing::WithParamInterface<ReachCase> {};

// The sphere (radius width / 2) is swept width / 2 + 1 ahead: at no power radius 0.75 swept
// 1.75, so its front reaches 2.5 ahead; at full power radius 1.5 swept 2.5, reaching 4.
TEST_P(SuctionReach, SphereRadiusAndSweepFollowTheWidth) {
    const ReachCase& c = GetParam();
    MakeVacbot(c.power);
    Enemy* enemy = MakeEnemy(0, c.enemyAt, 0.1f);
    Frames(1);
    EXPECT_EQ(enemy->gameObject()->layer() == static_cast<int>(Util::LayerEnum::Default), c.sucked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuctionReach,
    ::testing::Values(ReachCase{"NoPowerJustInReach", 0, {0, 0, 2.55f}, true},
                      ReachCase{"NoPowerJustOutOfReach", 0, {0, 0, 2.65f}, false},
                      ReachCase{"NoPowerJustInsideTheRadius", 0, {0.8f, 0, 1.6f}, true},
                      ReachCase{"NoPowerJustOutsideTheRadius", 0, {0.9f, 0, 1.6f}, false},
                      ReachCase{"FullPowerJustInReach", 500, {0, 0, 4.05f}, true},
                      ReachCase{"FullPowerJustOutOfReach", 500, {0, 0, 4.15f}, false},
                      ReachCase{"FullPowerJustInsideTheRadius", 500, {1.55f, 0, 2.5f}, true},
                      ReachCase{"BehindIsNeverSucked", 500, {0, 0, -1.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vacbot, AnEnemyOfEqualPowerIsSuckedInAndNeverDamages) {
    auto* vacbot = MakeVacbot(30);
    vacbot->StartMovement();
    Enemy* enemy = MakeEnemy(30, {0, 0, 3});
    int lowest = 30;
    model->PowerLevel().Subscribe([&](const int& p) { lowest = std::min(lowest, p); });
    Frames(60);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());  // flown in and gone
    EXPECT_EQ(model->PowerLevel().Value(), 60);
    EXPECT_EQ(lowest, 30);
    EXPECT_TRUE(Is<MovePlayerState>(vacbot->CurrentState()));
}

struct HitCase {
    const char* name;
    int power;
    int after;
    bool gameOver;
};

class StrongerEnemy : public Testing::VacbotTest, public ::testing::WithParamInterface<HitCase> {};

// Driving into an enemy stronger than itself: 10 power per contact, a one-second knock-back in
// which a second strong enemy counts for nothing, then back to the run or to game over.
TEST_P(StrongerEnemy, ContactCostsTenAndKnocksBackForOneSecond) {
    const HitCase& c = GetParam();
    auto* vacbot = MakeVacbot(c.power);
    vacbot->StartMovement();
    const auto run = vacbot->CurrentState();
    // Out of the suction's way: too strong for it, straight ahead.
    MakeEnemy(1000, {0, 0, 1.6f});
    int gameOvers = 0;
    vacbot->onGameOver.Subscribe([&](const Engine::Unit&) { ++gameOvers; });
    int steps = 0;
    while (!Is<DamagePlayerState>(vacbot->CurrentState()) && steps++ < 50) Frames(1);
    ASSERT_TRUE(Is<DamagePlayerState>(vacbot->CurrentState()));
    EXPECT_EQ(model->PowerLevel().Value(), c.after);
    EXPECT_FALSE(vacbot->isCollisionResolved());
    // Pushed back, away from the enemy.
    EXPECT_LT(vacbot->Body()->velocity().z, 0.f);
    // A second strong enemy touched during the second, right where the vacbot is.
    MakeEnemy(1000, vacbot->Body()->position() + Engine::Vector3{0, 0, -0.2f}, 0.6f);
    vacbot->StartMovement();
    vacbot->StopMovement();
    Frames(49);  // 0.98 s of the knock-back
    EXPECT_TRUE(Is<DamagePlayerState>(vacbot->CurrentState()));
    EXPECT_EQ(model->PowerLevel().Value(), c.after);
    EXPECT_EQ(gameOvers, 0);  // not at the contact
    Frames(2);
    EXPECT_TRUE(vacbot->isCollisionResolved());
    EXPECT_EQ(gameOvers, c.gameOver ? 1 : 0);
    if (c.gameOver)
        EXPECT_TRUE(Is<GameOverPlayerState>(vacbot->CurrentState()));
    else
        EXPECT_EQ(vacbot->CurrentState(), run);  // the interrupted run, stop or no stop
}

INSTANTIATE_TEST_SUITE_P(Cases, StrongerEnemy,
                         ::testing::Values(HitCase{"PowerRunsOutIntoGameOver", 8, 0, true},
                                           HitCase{"PowerLeftReturnsToTheRun", 30, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The goal reached during the knock-back (a level that puts the goal's trigger within a push
// of a strong enemy): the run it interrupted becomes the goal run when the push ends, rather
// than running on until a pickup's stop sends the vacbot idle for good. Start and stop still
// count for nothing, and a knock-back that ends the game ends it.
TEST_F(Vacbot, AGoalMovementDuringTheKnockBackTakesEffectWhenItEnds) {
    for (const bool powerLeft : {true, false}) {
        SCOPED_TRACE(powerLeft ? "back to the run" : "into game over");
        if (!powerLeft) SetUp();  // a fresh engine and level
        auto* vacbot = MakeVacbot(50);
        vacbot->StartMovement();
        const auto run = vacbot->CurrentState();
        std::shared_ptr<Player::PlayerState> next = run;
        if (!powerLeft) next = std::make_shared<GameOverPlayerState>(*vacbot);
        vacbot->SetState(std::make_shared<DamagePlayerState>(*vacbot, Engine::Collision{}, next));
        vacbot->GoalMovement();
        vacbot->StopMovement();
        Frames(49);
        EXPECT_TRUE(Is<DamagePlayerState>(vacbot->CurrentState()));
        Frames(2);
        if (powerLeft)
            EXPECT_TRUE(Is<GoalPlayerState>(vacbot->CurrentState()));
        else
            EXPECT_EQ(vacbot->CurrentState(), next);
    }
}

struct PushCase {
    const char* name;
    bool withContact;
    float spinY;  // sign of the spin about the vertical the push sets
};

class KnockBackPush : public Testing::VacbotTest, public ::testing::WithParamInterface<PushCase> {};

// The push is an impulse of (0, 0, -10) at the first contact point, or at the world origin when
// the record has none: off the body's centre it also sets the body spinning.
TEST_P(KnockBackPush, ImpulseAtTheFirstContactOrTheOrigin) {
    const PushCase& c = GetParam();
    auto* vacbot = MakeVacbot(50, {3, 0, 0});
    vacbot->Body()->SetConstraints(Engine::RigidbodyConstraints::None);
    vacbot->Body()->SetMass(2.f);
    Engine::Collision collision;
    if (c.withContact) {
        collision.contacts.push_back({{3, 0, 0.5f}, {0, 0, -1}, 0.f});  // on the centre line
        collision.contacts.push_back({{9, 9, 9}, {0, 0, -1}, 0.f});     // ignored
    }
    vacbot->SetState(std::make_shared<DamagePlayerState>(*vacbot, collision, nullptr));
    EXPECT_NEAR(vacbot->Body()->velocity().z, -5.f, 1e-4f);  // 10 N·s on 2 kg
    const float spin = vacbot->Body()->angularVelocity().y;
    if (c.spinY == 0.f)
        EXPECT_NEAR(spin, 0.f, 1e-5f);
    else
        EXPECT_GT(spin * c.spinY, 0.f);
}

// Pushing at the origin, three units to the left of the body's centre, turns it about -y.
INSTANTIATE_TEST_SUITE_P(Cases, KnockBackPush,
                         ::testing::Values(PushCase{"FirstContactOnTheCentreLine", true, 0.f},
                                           PushCase{"NoContactPushesAtTheOrigin", false, -1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vacbot, GoalPickupEndsTheRunOnlyWhenItsValueExceedsThePower) {
    auto* vacbot = MakeVacbot(40);
    vacbot->StartMovement();
    auto touch = [&](int value) {
        Engine::GameObject* go = Engine::GameObject::Create("Pickup");
        auto* goal = go->AddComponent<Goal::GoalObject>();
        goal->SetPowerValue(value);
        Engine::Collision hit;
        hit.gameObject = go;
        vacbot->OnCollisionEnter(hit);
    };
    touch(40);
    EXPECT_TRUE(Is<MovePlayerState>(vacbot->CurrentState()));
    touch(41);
    EXPECT_TRUE(Is<GameOverPlayerState>(vacbot->CurrentState()));
}

}  // namespace
