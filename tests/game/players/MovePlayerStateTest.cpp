// The steering maths of the run: forward each physics step, drags sideways, the clamp.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "PlayerFixture.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/players/MovePlayerState.h"

using namespace Dustdash;
using Engine::Vector3;

namespace {

class MoveTest : public Testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Engine::Screen::SetSize(540, 960);
    }

    CollectorPlayer* Runner(const Vector3& at = Vector3{0.f}) {
        auto* p = MakePlayer<CollectorPlayer>("Collector", at);
        p->Init(*level);
        return p;
    }
    // Pixels for `units` of sideways movement with the default modifier (8 units a screen).
    static float Px(float units) { return units * 540.f / 8.f; }
    static float Step() { return 4.f * 0.02f; }  // default speed times the physics step
};

TEST_F(MoveTest, OneForwardStepPerPhysicsStep) {
    auto* p = Runner({1.f, 0.5f, 2.f});
    p->StartMovement();
    const uint64_t steps0 = runtime->fixedStepCount();
    Frames(7);
    const auto steps = static_cast<float>(runtime->fixedStepCount() - steps0);
    ASSERT_EQ(steps, 7.f);
    const Vector3 at = p->Body()->position();
    EXPECT_NEAR(at.x, 1.f, 1e-5f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f);
    EXPECT_NEAR(at.z, 2.f + steps * Step(), 1e-4f);
}

struct ClampCase {
    float startX;
    float dragUnits;
    float expectedX;
};

class MoveClamp : public MoveTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(MoveClamp, SidewaysStepIsClampedToTheTrack) {
    const ClampCase c = GetParam();
    auto* p = Runner({c.startX, 0.f, 0.f});
    p->StartMovement();
    Drag(Px(c.dragUnits));
    Frames(1);
    EXPECT_NEAR(p->Body()->position().x, c.expectedX, 1e-4f);
    EXPECT_NEAR(p->Body()->position().z, Step(),
                1e-5f);  // the forward step still happens
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveClamp,
                         ::testing::Values(ClampCase{0.f, 2.f, 2.f}, ClampCase{0.f, -3.f, -3.f},
                                           ClampCase{4.f, 2.f, 4.5f}, ClampCase{-4.f, -8.f, -4.5f},
                                           ClampCase{0.f, 4.5f, 4.5f}, ClampCase{7.f, 0.f, 4.5f},
                                           ClampCase{-6.f, 1.f, -4.5f}));

TEST_F(MoveTest, VerticalDragsAreIgnored) {
    auto* p = Runner();
    p->StartMovement();
    Drag(0.f, 300.f);
    Drag(0.f, -120.f);
    Frames(1);
    EXPECT_FLOAT_EQ(p->Body()->position().x, 0.f);
    EXPECT_NEAR(p->Body()->position().y, 0.f, 1e-6f);
}

TEST_F(MoveTest, DragsBetweenTwoStepsAreAppliedTogether) {
    auto* p = Runner();
    p->StartMovement();
    auto* state = dynamic_cast<State::MovePlayerState*>(p->CurrentState().get());
    ASSERT_NE(state, nullptr);
    Drag(Px(0.5f));
    Drag(Px(0.25f));
    Drag(Px(-0.125f));
    EXPECT_NEAR(state->moveX, 0.625f, 1e-5f);
    EXPECT_FLOAT_EQ(p->Body()->position().x,
                    0.f);  // nothing moves before the step
    Frames(1);
    EXPECT_NEAR(p->Body()->position().x, 0.625f, 1e-5f);
    EXPECT_FLOAT_EQ(state->moveX, 0.f);
    Frames(1);
    EXPECT_NEAR(p->Body()->position().x, 0.625f, 1e-5f);  // used once only
}

TEST_F(MoveTest, DragsOutsideTheStateAreLost) {
    auto* p = Runner();
    Drag(Px(2.f));  // idle
    p->StartMovement();
    Frames(1);
    EXPECT_FLOAT_EQ(p->Body()->position().x, 0.f);
    p->StopMovement();
    Drag(Px(2.f));  // idle again
    p->StartMovement();
    Frames(1);
    EXPECT_FLOAT_EQ(p->Body()->position().x, 0.f);
}

TEST_F(MoveTest, ThePlayersOwnSpeedAndDragScaleAreUsed) {
    auto* p = MakePlayer<CollectorPlayer>("Collector");
    p->SetSpeed(6.f);
    p->SetDeltaXModifier(4.f);
    p->Init(*level);
    p->StartMovement();
    Drag(270.f);  // half the screen: half of 4 units
    Frames(1);
    EXPECT_NEAR(p->Body()->position().x, 2.f, 1e-5f);
    EXPECT_NEAR(p->Body()->position().z, 6.f * 0.02f, 1e-5f);
}

TEST_F(MoveTest, WiderScreensNeedLongerDrags) {
    Engine::Screen::SetSize(1080, 1920);
    auto* p = Runner();
    p->StartMovement();
    Drag(540.f);
    Frames(1);
    EXPECT_NEAR(p->Body()->position().x, 4.f, 1e-5f);
}

TEST_F(MoveTest, ModelTurnsSmoothlyTowardTheHeading) {
    auto* p = Runner();
    p->StartMovement();
    Frames(10);
    // Straight ahead: the model keeps facing +z.
    EXPECT_NEAR(glm::dot(p->RotationTransform()->forward(), Engine::Math::Forward), 1.f, 1e-4f);
    Drag(Px(0.5f));
    Frames(1);
    const Vector3 first = p->RotationTransform()->forward();
    EXPECT_GT(first.x, 0.f);  // turned right, toward the step
    Frames(1);
    const Vector3 second = p->RotationTransform()->forward();
    EXPECT_GT(second.x, first.x);  // still turning: the heading trails the body
    Frames(40);
    EXPECT_NEAR(glm::dot(p->RotationTransform()->forward(), Engine::Math::Forward), 1.f, 1e-3f);
    EXPECT_NEAR(p->RotationTransform()->forward().y, 0.f, 1e-5f);  // never tilts
}

// The heading's yaw, in degrees, frame by frame after one sideways drag of half a unit. Each frame
// turns 20 x 0.02 = 40 % of the way toward the direction from the trailing position, which itself
// closes 40 % of its gap to the body: 80.9 deg is the first target, then 66.9, then 48.9.
TEST_F(MoveTest, HeadingTurnsPartWayTowardTheTrailedDirectionEachFrame) {
    auto* p = Runner();
    p->StartMovement();
    Drag(Px(0.5f));
    for (const float expected : {32.364f, 46.176f, 47.282f}) {
        Frames(1);
        const Vector3 f = p->RotationTransform()->forward();
        EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), expected, 0.05f);
    }
}

TEST_F(MoveTest, DragsAfterTheRunnerIsGoneReachNothing) {
    auto* p = Runner();
    p->StartMovement();
    Frames(1);
    Engine::Object::Destroy(p->gameObject());
    Frames(1);
    // The level outlives its runner: a drag reaching the freed state is a use after free, which
    // the sanitizer build reports.
    Drag(Px(1.f));
    Frames(2);
}

}  // namespace
