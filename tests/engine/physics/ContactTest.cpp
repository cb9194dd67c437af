// Trigger and collision messages: once per entry, exits on leaving, contact data, and
// handlers that destroy, deactivate or switch things while messages are being delivered.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

using namespace Engine;
using Testing::MessageLog;
using Testing::PhysicsTest;

namespace {

class ContactTest : public PhysicsTest {
protected:
    // A kinematic runner that the test moves, and a trigger gate on its way (about the
    // origin: other tests keep clear of it).
    void SetUp() override {
        PhysicsTest::SetUp();
        gate = Box("Gate", {0, 0, 5}, {2, 2, 1}, true);
        gateLog = gate->AddComponent<MessageLog>();
        runner = Ball("Runner", {0, 0, 0});
        runnerBody = runner->GetComponent<Rigidbody>();
        runnerBody->SetIsKinematic(true);
        runnerLog = runner->AddComponent<MessageLog>();
    }
    void RunTo(float z, int steps = 1) {
        runnerBody->SetPosition({0, 0, z});
        Steps(steps);
    }
    GameObject* gate = nullptr;
    GameObject* runner = nullptr;
    Rigidbody* runnerBody = nullptr;
    MessageLog* gateLog = nullptr;
    MessageLog* runnerLog = nullptr;
};

TEST_F(ContactTest, TriggerEntersOncePerEntryAndExitsOnLeaving) {
    for (float z = 0; z <= 10; z += 0.25f) RunTo(z);
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
    EXPECT_EQ(runnerLog->events, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    for (float z = 10; z >= 0; z -= 0.25f) RunTo(z);
    EXPECT_EQ(gateLog->Count("enter:Runner"), 2);
    EXPECT_EQ(gateLog->Count("exit:Runner"), 2);
}

TEST_F(ContactTest, StayingInsideSendsNothingMore) {
    RunTo(5, 30);
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter:Runner"}));
}

TEST_F(ContactTest, StaticAgainstStaticNeverMeets) {
    auto* wall = Box("Wall", {0, 0, 5});  // inside the gate, no body
    auto* log = wall->AddComponent<MessageLog>();
    Steps(5);
    EXPECT_TRUE(log->events.empty());
    EXPECT_TRUE(gateLog->events.empty());
}

TEST_F(ContactTest, MessagesReachTheBodyObjectOfAChildCollider) {
    auto* child = GameObject::Create("Bumper", runner->transform());
    child->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* childLog = child->AddComponent<MessageLog>();
    RunTo(5);
    EXPECT_EQ(childLog->Count("enter:Gate"), 1);
    // Both the ball and the bumper entered: the body's object hears both.
    EXPECT_EQ(runnerLog->Count("enter:Gate"), 2);
    EXPECT_EQ(gateLog->Count("enter:Bumper"), 1);
}

TEST_F(ContactTest, SolidContactCarriesPointsNormalAndVelocity) {
    auto* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<MessageLog>();
    auto* ball = Ball("Ball", {3, 2, 0});
    auto* ballLog = ball->AddComponent<MessageLog>();
    Steps(60);
    ASSERT_EQ(ballLog->Count("hit:Ground"), 1);
    ASSERT_EQ(groundLog->Count("hit:Ball"), 1);
    const Collision& c = ballLog->collisions[0];
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).point.x, 3.f, 0.05f);
    EXPECT_NEAR(c.GetContact(0).point.y, 0.f, 0.05f);
    // Away from the other side, towards the receiver.
    EXPECT_GT(c.GetContact(0).normal.y, 0.99f);
    EXPECT_GT(c.relativeVelocity.y, 4.f);  // the ground comes up at the falling ball
    const Collision& g = groundLog->collisions[0];
    EXPECT_EQ(g.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_LT(g.GetContact(0).normal.y, -0.99f);
    EXPECT_LT(g.relativeVelocity.y, -4.f);
    // Resting does not flicker.
    Steps(60);
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"hit:Ground"}));
    ball->GetComponent<Rigidbody>()->SetPosition({3, 5, 0});
    Steps(2);
    EXPECT_EQ(ballLog->Count("left:Ground"), 1);
}

TEST_F(ContactTest, DeactivatingTakesCollidersOutWithExitsAndBack) {
    RunTo(5);
    ASSERT_EQ(gateLog->Count("enter:Runner"), 1);
    runner->SetActive(false);
    Steps(1);
    EXPECT_EQ(gateLog->Count("exit:Runner"), 1);
    EXPECT_EQ(runnerLog->Count("exit:Gate"), 0);  // an inactive object hears nothing
    RaycastHit hit;
    EXPECT_FALSE(
        Physics::Raycast({0, 5, 5}, {0, -1, 0}, hit, 10, 1 << 0, QueryTriggerInteraction::Ignore));
    runner->SetActive(true);
    Steps(1);
    EXPECT_EQ(gateLog->Count("enter:Runner"), 2);
    EXPECT_EQ(runnerLog->Count("enter:Gate"), 2);
}

TEST_F(ContactTest, DestroyInsideAMessage) {
    gateLog->onMessage = [this](const std::string& e) {
        if (e == "enter:Runner") Object::Destroy(runner);
    };
    RunTo(5, 3);
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter:Runner"}));
    // The runner's own enter came after its destruction: never delivered.
    Steps(3);
    EXPECT_EQ(gateLog->events.size(), 1u);
    EXPECT_EQ(PhysicsTest::runtime->Find("Runner"), nullptr);
}

TEST_F(ContactTest, DestroyTheOtherSideInsideAMessage) {
    std::vector<std::string> heardByGate;
    gateLog->onMessage = [&](const std::string& e) { heardByGate.push_back(e); };
    runnerLog->onMessage = [this](const std::string&) { Object::Destroy(gate); };
    const Ref<GameObject> gateRef(gate);
    RunTo(5, 3);
    EXPECT_EQ(runnerLog->events, (std::vector<std::string>{"enter:Gate"}));
    EXPECT_FALSE(gateRef);
    // The gate may have heard the runner first (pair order); never anything after.
    EXPECT_LE(heardByGate.size(), 1u);
    RunTo(10, 3);
    EXPECT_EQ(runnerLog->events.size(), 1u);
}

// A handler that destroys its own component at once: the next script on the object still
// hears the message.
TEST_F(ContactTest, AHandlerDestroyingItsOwnScriptAtOnceLeavesTheNextItsMessage) {
    auto* second = gate->AddComponent<MessageLog>();
    gateLog->onMessage = [this](const std::string&) { Object::DestroyImmediate(gateLog); };
    RunTo(5, 3);
    EXPECT_EQ(second->events, (std::vector<std::string>{"enter:Runner"}));
    EXPECT_EQ(gate->GetComponent<MessageLog>(), second);
}

TEST_F(ContactTest, DeactivateAndSwitchInsideMessages) {
    auto* other = Ball("Other", {0.3f, 0, 5});
    other->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // The gate, on hearing the runner, turns solid and shuts the other ball off.
    gateLog->onMessage = [&](const std::string& e) {
        if (e == "enter:Runner") {
            other->SetActive(false);
            gate->GetComponent<BoxCollider>()->SetIsTrigger(false);
        }
    };
    RunTo(5, 3);
    // Whatever order the two enters came in, every enter delivered to the gate got its
    // exit, and a solid gate meets kinematic balls no more.
    EXPECT_EQ(gateLog->Count("enter:Runner"), 1);
    EXPECT_EQ(gateLog->Count("exit:Runner"), 1);
    EXPECT_EQ(gateLog->Count("enter:Other"), gateLog->Count("exit:Other"));
    EXPECT_EQ(gateLog->Count("hit:Runner"), 0);
    Steps(5);
    EXPECT_EQ(gateLog->Count("enter:Runner"), 1);
}

TEST_F(ContactTest, TriggerSwitchedOnAndOffAtRunTime) {
    auto* ground = Box("Ground", {20, -0.5f, 0}, {10, 1, 10});
    auto* ball = Ball("Ball", {20, 0.5f, 0});
    Steps(10);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    ground->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(30);
    EXPECT_LT(ball->transform()->position().y, 0.f);  // falls through
    ground->GetComponent<BoxCollider>()->SetIsTrigger(false);
    ball->GetComponent<Rigidbody>()->SetPosition({20, 2, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(ContactTest, LayerChangesAndTheMatrixAreSeenByTheNextStep) {
    RunTo(5);
    ASSERT_EQ(gateLog->Count("enter:Runner"), 1);
    Physics::IgnoreLayerCollision(3, 0);
    runner->SetLayer(3);
    Steps(1);
    EXPECT_EQ(gateLog->Count("exit:Runner"), 1);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 3));
    Physics::IgnoreLayerCollision(3, 0, false);
    Steps(1);
    EXPECT_EQ(gateLog->Count("enter:Runner"), 2);
}

TEST_F(ContactTest, IgnoredLayersPassThroughEachOther) {
    Box("Ground", {20, -0.5f, 0}, {10, 1, 10})->SetLayer(8);
    auto* ghost = Ball("Ghost", {20, 0.5f, 0});
    ghost->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    Steps(30);
    EXPECT_LT(ghost->transform()->position().y, -1.f);
}

TEST_F(ContactTest, ATriggerOnALayerThatMeetsNothingNeverReportsButIsStillHit) {
    // The dirty floor's way: a trigger volume that only rays look for.
    auto* floor = Box("Floor", {20, 0, 0}, {10, 0.1f, 10}, true);
    floor->SetLayer(8);
    auto* floorLog = floor->AddComponent<MessageLog>();
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(8, layer);
    auto* ball = Ball("Ball", {20, 0.2f, -3});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    auto* ballLog = ball->AddComponent<MessageLog>();
    Steps(60);
    EXPECT_TRUE(floorLog->events.empty());
    EXPECT_TRUE(ballLog->events.empty());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({21, 2, 0}, {0, -1, 0}, hit, 5.f, 1 << 8));
    EXPECT_EQ(hit.collider->gameObject(), floor);
}

}  // namespace
