// A battery on its own: its poses and collider while loose and carried, the contacts it reports,
// its idle flag, the hop into a target, and the pool's choice by kind.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "BatteryFixture.h"
#include "engine/core/Time.h"

using namespace Dustdash;
using Engine::Vector3;

namespace {

class BatteryUnitTest : public Testing::BatteryTest {};

TEST_F(BatteryUnitTest, LooseSpinsAsATriggerAndReportsNothing) {
    Battery* b = Loose({0.f, 0.f, 5.f});
    Frames(1);
    EXPECT_TRUE(b->animator()->IsInState("Spin"));
    EXPECT_TRUE(b->collider()->isTrigger());
    EXPECT_FALSE(b->IsIdle());

    int published = 0;
    b->onTrigger.Subscribe([&](Engine::Collider* const&) { ++published; });
    Battery* other = Loose({0.f, 0.f, 5.2f});  // overlapping volumes
    Frames(3);
    b->OnTriggerEnter(*other->collider());
    EXPECT_EQ(published, 0);
}

TEST_F(BatteryUnitTest, PickedUpOnTheSceneObjectItStartsStandingAndSolid) {
    Battery* b = FromText(R"({"template": "Prefabs/Objects/Battery",
                              "components": [{"type": "Battery", "_isPickedUp": true}]})");
    ASSERT_NE(b, nullptr);
    Frames(1);
    EXPECT_TRUE(b->isPickedUp());
    EXPECT_TRUE(b->animator()->IsInState("Stand"));
    EXPECT_FALSE(b->collider()->isTrigger());

    int published = 0;
    b->onTrigger.Subscribe([&](Engine::Collider* const&) { ++published; });
    Battery* loose = Loose({5.f, 0.f, 0.f});
    b->OnTriggerEnter(*loose->collider());
    EXPECT_EQ(published, 1);
}

TEST_F(BatteryUnitTest, PickUpStandsOnceAndThenChangesNothing) {
    Battery* b = Loose({0.f, 0.f, 0.f});
    Frames(1);
    b->PickUp();
    EXPECT_TRUE(b->animator()->IsInState("Stand"));
    EXPECT_FALSE(b->collider()->isTrigger());
    // A second pick-up fires no trigger: the pose someone else set stays.
    b->animator()->SetTrigger("spin");
    b->collider()->SetIsTrigger(true);
    b->PickUp();
    EXPECT_TRUE(b->animator()->IsInState("Spin"));
    EXPECT_TRUE(b->collider()->isTrigger());
}

TEST_F(BatteryUnitTest, IdleExactlyWhileItsObjectIsDisabled) {
    Battery* b = Loose({0.f, 0.f, 0.f});
    EXPECT_FALSE(b->IsIdle());
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(b->IsIdle());
    b->gameObject()->SetActive(true);
    EXPECT_FALSE(b->IsIdle());
}

TEST_F(BatteryUnitTest, HopTakesOneSecondOfPhysicsTimeAndEndsDisabledOnTheTarget) {
    CollectorPlayer* host = MakeRunner();
    Battery* b = Loose({1.f, 0.5f, 2.f});
    Engine::Transform* target = Engine::GameObject::Create("Target")->transform();
    const Vector3 end{-2.f, 0.f, 9.f};
    target->SetPosition(end);
    Frames(1);

    host->StartRoutine(b->TransferAnimation(target));
    EXPECT_FALSE(b->collider()->enabled());  // at once, before the first step
    target->SetPosition({40.f, 0.f, 40.f});  // the end was taken when the hop began

    // One physics step a frame, each adding 0.02 s: the hop ends on the first step whose
    // accumulated time reaches a second.
    int steps = 0;
    for (float e = 0.f; e < Battery::kHopDuration; e += Engine::Time::fixedDeltaTime()) ++steps;
    ASSERT_GE(steps, 50);
    ASSERT_LE(steps, 51);

    Frames(25);  // the middle: halfway along, at the top of the arc
    const Vector3 mid = b->transform()->position();
    EXPECT_NEAR(mid.x, (1.f + end.x) / 2.f, 1e-3f);
    EXPECT_NEAR(mid.z, (2.f + end.z) / 2.f, 1e-3f);
    EXPECT_NEAR(mid.y, (0.5f + end.y) / 2.f + Battery::kHopHeight, 1e-3f);

    Frames(steps - 26);
    ASSERT_TRUE(b->gameObject()->activeSelf());
    Frames(1);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->IsIdle());
    const Vector3 at = b->transform()->position();
    // Exact across the ground; the height wave is sampled unclamped at the last step's time,
    // which may lie a little past the second.
    EXPECT_EQ(at.x, end.x);
    EXPECT_EQ(at.z, end.z);
    const Engine::Quaternion spun = Engine::Math::Euler(Battery::kHopSpinDegrees, 0.f, 0.f);
    EXPECT_NEAR(std::abs(glm::dot(b->rotatorTransform()->rotation(), spun)), 1.f, 1e-6f);

    // Nothing switches the collider back on, not even a new life from the pool.
    b->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_FALSE(b->collider()->enabled());
}

TEST_F(BatteryUnitTest, PoolHandsOutOnlyKindsWithATemplate) {
    Battery* first = pool->GetIdleObject(BatteryType::Small);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool->preparedObjects().at(batteryTemplate.shared()).size(), 1u);

    BatteryFactory* empty = Engine::GameObject::Create("Empty")->AddComponent<BatteryFactory>();
    EXPECT_EQ(empty->GetIdleObject(BatteryType::Small), nullptr);  // no entry
    empty->_batteryDictionary.push_back({BatteryType::Small, {}});
    empty->_batteryDictionary.push_back({BatteryType::Small, batteryTemplate});
    EXPECT_EQ(empty->GetIdleObject(BatteryType::Small), nullptr);  // the first entry wins
    EXPECT_TRUE(empty->preparedObjects().empty());
}

}  // namespace
