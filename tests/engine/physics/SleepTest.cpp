// Bodies at rest fall asleep; nothing the game relies on is missed because of it: a trigger
// moved onto a sleeper, a kinematic body pushed into one, a steered body running into one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/ContactReporter.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;
using Testing::MessageLog;
using Testing::PhysicsTest;

namespace {

class SleepTest : public PhysicsTest {
protected:
    // A crate resting on the ground until Bullet puts it to sleep.
    void SetUp() override {
        PhysicsTest::SetUp();
        ground = Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        crate = Box("Crate", {0, 0.5f, 0});
        crateBody = crate->AddComponent<Rigidbody>();
        crateLog = crate->AddComponent<MessageLog>();
        for (int i = 0; i < 300 && !crateBody->IsSleeping(); ++i) Steps(1);
        ASSERT_TRUE(crateBody->IsSleeping()) << "a resting body should sleep";
        crateLog->events.clear();
    }
    GameObject* ground = nullptr;
    GameObject* crate = nullptr;
    Rigidbody* crateBody = nullptr;
    MessageLog* crateLog = nullptr;
};

TEST_F(SleepTest, AMovingTriggerEntersASleepingBody) {
    auto* cell = Box("Cell", {0, 0.5f, 6}, {1, 1, 1}, true);
    auto* cellLog = cell->AddComponent<MessageLog>();
    Steps(2);
    ASSERT_TRUE(crateBody->IsSleeping());
    for (float z = 6; z >= 0; z -= 0.5f) {
        cell->transform()->SetPosition({0, 0.5f, z});
        Steps(1);
    }
    EXPECT_EQ(cellLog->Count("enter:Crate"), 1);
    EXPECT_EQ(crateLog->Count("enter:Cell"), 1);
}

TEST_F(SleepTest, AKinematicBodyMovedOntoASleeperPushesIt) {
    auto* pusher = Box("Pusher", {-3, 0.5f, 0});
    auto* body = pusher->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Steps(1);
    for (int i = 0; i < 40; ++i) {
        body->MovePosition({-3.f + 0.1f * static_cast<float>(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_GE(crateLog->Count("hit:Pusher"), 1);
    EXPECT_GT(crate->transform()->position().x, 0.3f) << "the crate was pushed aside";
}

TEST_F(SleepTest, ASteeredBodyRunningIntoASleeperCollidesWithIt) {
    // The vacbot's way of moving: a dynamic body placed by position every step.
    auto* runner = Ball("Runner", {0, 0.5f, -4});
    auto* body = runner->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* runnerLog = runner->AddComponent<MessageLog>();
    for (int i = 0; i < 40; ++i) {
        body->SetPosition(body->position() + Vector3(0, 0, 0.1f));
        Steps(1);
    }
    EXPECT_EQ(runnerLog->Count("hit:Crate"), 1);
    EXPECT_EQ(crateLog->Count("hit:Runner"), 1);
    EXPECT_FALSE(crateBody->IsSleeping());
}

TEST_F(SleepTest, ARestingPairStaysInContactUntilAPushEndsIt) {
    auto* world = PhysicsWorld::Get();
    const size_t touching = world->contacts().touchingCount();
    ASSERT_GE(touching, 1u);
    Steps(50);
    EXPECT_TRUE(crateLog->events.empty()) << "no enter or exit while both rest";
    EXPECT_EQ(world->contacts().touchingCount(), touching);
    // A shove along the ground wakes the crate; it slides on, still touching.
    crateBody->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_FALSE(crateBody->IsSleeping());
    EXPECT_TRUE(crateLog->events.empty());
    // Thrown up it leaves the ground, and lands again.
    crateBody->AddForce({0, 6, 0}, ForceMode::VelocityChange);
    Steps(100);
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"left:Ground", "hit:Ground"}));
}

TEST_F(SleepTest, ASleeperWhoseGroundMovesAwayFallsAndLeavesIt) {
    ground->transform()->SetPosition({0, -50, 0});
    Steps(20);
    EXPECT_EQ(crateLog->Count("left:Ground"), 1);
    EXPECT_LT(crate->transform()->position().y, 0.f);
}

TEST_F(SleepTest, LayersPartedByTheMatrixEndTheContactOfSleepers) {
    crate->SetLayer(3);
    Steps(20);  // the layer change wakes it; it rests and sleeps again
    for (int i = 0; i < 300 && !crateBody->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(crateBody->IsSleeping());
    crateLog->events.clear();
    Physics::IgnoreLayerCollision(3, 0);
    Steps(1);
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"left:Ground"}));
}

}  // namespace

// An awake body standing still in a trigger is not tested again step after step (its points
// could only come out the same), and parts that only move with their body keep their place
// in it; whatever moves (the body, the trigger, one of the body's parts or what holds it) is
// seen the very step it moves.
class StillInTriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        zone = Box("Zone", {0, 0, 0}, {6, 6, 6}, true);
        zoneLog = zone->AddComponent<MessageLog>();
        runner = GameObject::Create("Runner");
        body = runner->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        holder = GameObject::Create("Holder");
        holder->transform()->SetParent(runner->transform(), true);
        part = Box("Part", {1, 0, 0});
        part->transform()->SetParent(holder->transform(), true);
        Box("Other", {-1, 0, 0})->transform()->SetParent(runner->transform(), true);
        Steps(10);  // in, and standing still since
        ASSERT_FALSE(body->IsSleeping());
        ASSERT_EQ(zoneLog->Count("enter:Part"), 1);
        ASSERT_EQ(zoneLog->Count("enter:Other"), 1);
        ASSERT_EQ(zoneLog->events.size(), 2u);
    }

public:  // for the table of moves
    GameObject* zone = nullptr;
    MessageLog* zoneLog = nullptr;
    GameObject* runner = nullptr;
    Rigidbody* body = nullptr;
    GameObject* holder = nullptr;  // between the body and one of its parts
    GameObject* part = nullptr;
};

TEST_F(StillInTriggerTest, WhatMovesIsSeenTheStepItMoves) {
    struct Case {
        const char* what;
        std::function<void(StillInTriggerTest&)> move;
        std::vector<std::string> exits;
    };
    const Case cases[] = {
        {"the body teleported out",
         [](StillInTriggerTest& t) {
             t.runner->transform()->SetPosition({20, 0, 0});
         },
         {"exit:Other", "exit:Part"}},
        {"the trigger moved away",
         [](StillInTriggerTest& t) {
             t.zone->transform()->SetPosition({0, 20, 0});
         },
         {"exit:Other", "exit:Part"}},
        {"one part moved out of it",
         [](StillInTriggerTest& t) {
             t.part->transform()->SetLocalPosition({9, 0, 0});
         },
         {"exit:Part"}},
        {"the holder of one part moved",
         [](StillInTriggerTest& t) {
             t.holder->transform()->SetLocalPosition({9, 0, 0});
         },
         {"exit:Part"}},
        {"one part switched off",
         [](StillInTriggerTest& t) { t.part->GetComponent<BoxCollider>()->SetEnabled(false); },
         {"exit:Part"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Steps(5);  // still
        EXPECT_EQ(zoneLog->events.size(), 2u) << "no message while nothing moves";
        c.move(*this);
        Steps(1);
        std::vector<std::string> exits(zoneLog->events.begin() + 2, zoneLog->events.end());
        std::sort(exits.begin(), exits.end());
        EXPECT_EQ(exits, c.exits);
    }
}
