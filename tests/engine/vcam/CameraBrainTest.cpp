// Virtual cameras and the brain: which camera is shown, how switches blend, how cameras
// follow and aim.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Runs a camera and its brain frame by frame and compares the shown pose with virtual cameras that
// each test creates or toggles. The expected numbers rest on a step of 1/60 s and a default blend
// of 0.8 s, which is 48 frames after the frame that starts it. Changing either means recounting
// the Frames calls.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the angle. Its absolute value is taken because q and
    // -q are the same rotation, and the cap at 1 keeps rounding from making acos return NaN.
    return 2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))) * Math::Rad2Deg;
}

class CameraBrainTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }
    VirtualCamera* MakeVirtual(const char* name, Vector3 position, float yaw, float fov,
                               bool active = true) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPositionAndRotation(position, Math::Euler(0, yaw, 0));
        // Deactivated before the component is added, so the camera does not count as activated
        // until the test turns it on.
        if (!active) go->SetActive(false);
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetFieldOfView(fov);
        return v;
    }
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, ShowsTheMostRecentlyActivatedOfTheActiveCameras) {
    // With cuts, a single frame is enough to read the new camera's position.
    brain->SetBlendStyle(CameraBlendStyle::Cut);
    auto* a = MakeVirtual("A", {0, 1, 0}, 0, 60);
    auto* b = MakeVirtual("B", {0, 2, 0}, 0, 60, false);
    auto* c = MakeVirtual("C", {0, 3, 0}, 0, 60, false);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    c->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);  // activated last, though made earlier
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    EXPECT_FLOAT_EQ(camera->transform()->position().y, 2.f);
    b->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), c);
    // Off and on again with no frame between still counts as the latest activation, so A overtakes
    // C.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), a);
    EXPECT_FLOAT_EQ(camera->transform()->position().y, 1.f);
}

TEST_F(CameraBrainTest, BlendsPositionRotationAndFieldOfViewWithEaseInOut) {
    MakeVirtual("A", {0, 0, 0}, 0, 60);
    Frames(1);  // the first camera is a cut
    ExpectNear(camera->transform()->position(), {0, 0, 0});
    auto* b = MakeVirtual("B", {10, 0, 0}, 90, 40);
    Frames(1);  // the switch frame still shows where the blend starts
    EXPECT_TRUE(brain->isBlending());
    ExpectNear(camera->transform()->position(), {0, 0, 0});
    Frames(6);  // 0.1 s of 0.8: eased 3t^2 - 2t^3 at t = 0.125
    const float early = 3 * 0.125f * 0.125f - 2 * 0.125f * 0.125f * 0.125f;
    EXPECT_NEAR(camera->transform()->position().x, 10 * early, 1e-3f);
    // 6 + 18 = 24 of 48 frames, so t = 0.5 and the eased value is 0.75 - 0.25 = 0.5: half of every
    // property.
    Frames(18);  // halfway
    ExpectNear(camera->transform()->position(), {5, 0, 0});
    EXPECT_NEAR(camera->fieldOfView(), 50.f, 1e-3f);
    EXPECT_NEAR(AngleBetween(camera->transform()->rotation(), Math::Euler(0, 45, 0)), 0.f, 0.1f);
    Frames(24);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(brain->activeVirtualCamera(), b);
    ExpectNear(camera->transform()->position(), {10, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.f);
}

TEST_F(CameraBrainTest, SwitchDuringABlendStartsFromWhatIsShown) {
    MakeVirtual("A", {0, 0, 0}, 0, 60);
    Frames(1);
    MakeVirtual("B", {10, 0, 0}, 0, 60);
    // One frame starts the blend and 24 more bring it to t = 0.5.
    Frames(25);  // halfway to B
    auto* c = MakeVirtual("C", {5, 8, 0}, 0, 60);
    Frames(1);
    ExpectNear(camera->transform()->position(), {5, 0, 0});  // no jump
    Frames(24);
    // Halfway from (5, 0, 0) to C. A blend that started from B's own position would show x = 7.5
    // here.
    ExpectNear(camera->transform()->position(), {5, 4, 0});
    EXPECT_EQ(brain->activeVirtualCamera(), c);
}

TEST_F(CameraBrainTest, FollowsAndAimsAtItsTargetsOrKeepsItsOwnPlacement) {
    auto* fixed = MakeVirtual("Fixed", {1, 2, 3}, 30, 60);
    Frames(2);
    ExpectNear(fixed->transform()->position(), {1, 2, 3});
    EXPECT_NEAR(AngleBetween(fixed->transform()->rotation(), Math::Euler(0, 30, 0)), 0.f, 0.1f);

    auto* runner = GameObject::Create("Runner")->transform();
    runner->SetPosition({3, 0, 4});
    auto* v = MakeVirtual("Follow", {0, 0, 0}, 0, 60);
    v->SetFollowOffset({0, 5, -8});
    v->SetLookAtOffset({0, 1, 0});
    v->SetPositionDamping(0.5f);
    v->SetFollow(runner);
    v->SetLookAt(runner);
    Frames(1);  // a new target is a jump, damping or not
    ExpectNear(v->transform()->position(), {3, 5, -4});
    // The aim point is (3, 1, 4), which is (0, -4, 8) away from the camera at (3, 5, -4).
    ExpectNear(v->transform()->forward(), glm::normalize(Vector3(0, -4, 8)));

    runner->SetPosition({3, 0, 14});
    Frames(1);  // damped: 1 - e^(-dt / 0.5) of the 10-unit gap
    // The goal moves from z = -4 to 14 - 8 = 6. One step covers about 3.3% of that gap, leaving z
    // near -3.67.
    EXPECT_NEAR(v->transform()->position().z, -4 + 10 * (1 - std::exp(-1.f / 30.f)), 1e-3f);
    // 5 s is ten damping times, which leaves under 0.0005 of the gap, within the tolerance. It
    // also outlasts the blend from the fixed camera, so the real camera can be compared too.
    Frames(300);
    ExpectNear(v->transform()->position(), {3, 5, 6});
    ExpectNear(camera->transform()->position(), {3, 5, 6});
}

}  // namespace
