// Smooth motion: an object moved on the physics clock is drawn between its last two steps'
// poses, every frame a little further, while its transform keeps the physics pose.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Moves its object one unit along x every physics step, as a runner's body is moved.
class Walker : public Script {
public:
    int steps = 0;

protected:
    void FixedUpdate() override {
        ++steps;
        transform()->SetPosition(transform()->position() + Vector3{1.f, 0.f, 0.f});
    }
};

class PoseInterpolatorTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PoseInterpolator::SetEnabled(true);
        body = GameObject::Create("Body");
        body->AddComponent<PoseInterpolator>();
        walker = body->AddComponent<Walker>();
        // A carried part: drawn where its holder is drawn.
        GameObject* part = GameObject::Create("Part", body->transform());
        part->transform()->SetLocalPosition({0.f, 2.f, 0.f});
        renderer = part->AddComponent<MeshRenderer>();
    }
    void TearDown() override {
        PoseInterpolator::SetEnabled(true);
        EngineTest::TearDown();
    }
    float DrawnX() const { return renderer->renderMatrix()[3].x; }

    GameObject* body = nullptr;
    Walker* walker = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(PoseInterpolatorTest, AMovingBodyIsDrawnFurtherOnEveryFrameAndKeepsItsPhysicsPose) {
    Frames(3);
    std::vector<float> drawn;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The transform is where the steps put it, and the part's own matrix with it.
        EXPECT_FLOAT_EQ(body->transform()->position().x, static_cast<float>(walker->steps));
        EXPECT_FLOAT_EQ(renderer->transform()->localToWorldMatrix()[3].x,
                        static_cast<float>(walker->steps));
        EXPECT_FLOAT_EQ(renderer->renderMatrix()[3].y, 2.f);
        drawn.push_back(DrawnX());
    }
    // 50 steps a second over 60 frames a second: every frame 5/6 of a unit on, none standing
    // still, and never beyond the last step's pose.
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_NEAR(drawn[i] - drawn[i - 1], 5.f / 6.f, 1e-3f);
    EXPECT_LE(drawn.back(), static_cast<float>(walker->steps));
    EXPECT_GE(drawn.back(), static_cast<float>(walker->steps - 1));
    EXPECT_NEAR(PoseInterpolator::Position(*body->transform()).x, drawn.back(), 1e-4f);
}

TEST_F(PoseInterpolatorTest, APlacedBodyIsDrawnWhereItIsAndOffDrawsThePhysicsPose) {
    Frames(5);
    walker->SetEnabled(false);
    // Put somewhere else before a frame that runs no step: drawn there, with no sweep from
    // the old place.
    while (runtime->accumulator() + kFrame + 1e-9 >= 0.02) Frames(1);
    body->transform()->SetPosition({-40.f, 0.f, 0.f});
    Frames(1);
    ASSERT_EQ(runtime->fixedStepsLastFrame(), 0);
    EXPECT_FLOAT_EQ(DrawnX(), -40.f);
    Frames(3);
    EXPECT_FLOAT_EQ(DrawnX(), -40.f);  // standing still: drawn where it stands
    walker->SetEnabled(true);
    PoseInterpolator::SetEnabled(false);
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(DrawnX(), body->transform()->position().x);
        EXPECT_FLOAT_EQ(PoseInterpolator::Position(*body->transform()).x,
                        body->transform()->position().x);
    }
}

TEST_F(PoseInterpolatorTest, ACameraFollowsWhereTheBodyIsDrawn) {
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<Camera>();
    cameraObject->AddComponent<CameraBrain>();
    auto* follower = GameObject::Create("Follow")->AddComponent<VirtualCamera>();
    follower->SetFollow(body->transform());
    Frames(3);
    float last = cameraObject->transform()->position().x;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        const float x = cameraObject->transform()->position().x;
        EXPECT_GT(x, last) << i;  // no frame stands still
        last = x;
    }
}

}  // namespace
