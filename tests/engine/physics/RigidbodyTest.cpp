// Bodies under gravity, on the ground, pushed by forces, teleported and held by constraints.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

using namespace Engine;
using Testing::PhysicsTest;

namespace {

// Places bodies, sets forces or properties, runs a number of steps and compares the pose and
// velocity with values worked out by hand. A step is 0.02 s, so 50 steps make one second, and the
// expected numbers depend on that length. Exact comparisons are used where nothing may move at
// all, and tolerances where the solver or the integration decides the last digits. Several tests
// read a value before stepping, to show that a write takes effect at once.
class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsAndComesToRestOnABox) {
    // One unit high and centred at -0.5, so its top is at y = 0 and a resting ball's centre is at
    // its radius.
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = Ball("Ball", {0, 3, 0});
    Steps(1);
    EXPECT_LT(ball->transform()->position().y, 3.f);
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().y, 0.f);
    // Three seconds; the drop of 2.5 takes about 0.7, which leaves the rest for settling.
    Steps(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, 0.f, 0.05f);
}

TEST_F(RigidbodyTest, FallsWithGravityOverTime) {
    auto* ball = Ball("Ball", {0, 0, 0});
    Steps(50);  // one second
    // Explicit Euler over 50 steps: between the exact 4.905 m and one step more.
    EXPECT_NEAR(ball->transform()->position().y, -4.905f, 0.15f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.01f);
}

TEST_F(RigidbodyTest, NoGravityAndKinematicBodiesStayPut) {
    auto* floating = Ball("Floating", {0, 0, 0});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* kinematic = Ball("Kinematic", {3, 0, 0});
    kinematic->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // A push that would send a dynamic body off at once; a kinematic one must ignore it.
    kinematic->GetComponent<Rigidbody>()->AddForce({0, 100, 0}, ForceMode::Impulse);
    Steps(20);
    EXPECT_EQ(floating->transform()->position(), Vector3(0, 0, 0));
    EXPECT_EQ(kinematic->transform()->position(), Vector3(3, 0, 0));
}

struct ForceCase {
    ForceMode mode;
    float mass;
    // Depends on the step length for the two modes that act over time.
    float expectedVelocity;  // after one step of a push of 10 along x
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
    const ForceCase c = GetParam();
    auto* ball = Ball("Ball", {0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(c.mass);
    // Applied once, so a mode that acts over time pushes for a single step.
    body->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, c.expectedVelocity, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0.f, 1e-6f);
}

// With a push of 10 and mass 2: Force gives 10 / 2 * 0.02 = 0.1, Acceleration leaves out the mass
// for 0.2, Impulse leaves out the time for 5, and VelocityChange leaves out both for 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 2.f, 10.f / 2.f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 2.f, 10.f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 2.f, 10.f / 2.f},
                                           ForceCase{ForceMode::VelocityChange, 2.f, 10.f}));

TEST_F(RigidbodyTest, ImpulseOffCentreAlsoSpinsTheBody) {
    auto* box = Box("Box", {0, 0, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Without this the spin would be damped while the steps run.
    body->SetAngularDrag(0.f);
    // Pushed along +z at its right edge: it turns about -y (left-handed: +x towards +z is -y).
    body->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    // Read before any step: an impulse changes the velocity at once.
    EXPECT_NEAR(body->velocity().z, 1.f, 1e-4f);
    // The torque is (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0). A solid unit cube of mass 1 has
    // inertia 1/6, so the spin is near -3, well past the bound.
    EXPECT_LT(body->angularVelocity().y, -0.5f);
    Steps(10);
    // The dot product with the identity is 1 for no turn. The absolute value is taken because q
    // and -q are the same rotation.
    EXPECT_LT(std::abs(glm::dot(box->transform()->rotation(), Math::Identity)), 0.999f);

    // The same push through the centre only moves it.
    auto* other = Box("Other", {5, 0, 0});
    auto* straight = other->AddComponent<Rigidbody>();
    straight->SetUseGravity(false);
    // The point is in world space and equals the box's centre, so there is no lever arm.
    straight->AddForceAtPosition({0, 0, 1}, {5, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(glm::length(straight->angularVelocity()), 0.f, 1e-6f);
}

TEST_F(RigidbodyTest, PositionWriteTeleportsAtOnce) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = Ball("Ball", {0, 0.5f, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    Steps(5);
    // Far outside the ground, which ends at x = 5, so nothing is there to catch the ball.
    body->SetPosition({20, 5, 0});
    EXPECT_EQ(body->position(), Vector3(20, 5, 0));
    EXPECT_EQ(ball->transform()->position(), Vector3(20, 5, 0));
    // A ray sees it there before any step.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), ball);
    Steps(1);
    EXPECT_NEAR(body->position().x, 20.f, 1e-4f);
    EXPECT_LT(body->position().y, 5.f);  // and it falls from there: no sweep back to the ground
    // One step of gravity from rest drops it about 0.004, so a larger fall would mean that old
    // motion was carried along.
    EXPECT_GT(body->position().y, 4.9f);
}

TEST_F(RigidbodyTest, TransformWriteMovesTheBodyToo) {
    auto* ball = Ball("Ball", {0, 0, 0});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(1);
    ball->transform()->SetPosition({4, 0, 0});
    Steps(1);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->position().x, 4.f, 1e-5f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeTheirAxes) {
    auto* box = Box("Box", {0, 0, 0});
    auto* body = box->AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionY |
                         RigidbodyConstraints::FreezeRotation);
    // Off centre, so it would spin the box if rotation were free. Gravity is left on to test the
    // frozen y axis as well.
    body->AddForceAtPosition({3, 0, 3}, {0.5f, 0.5f, 0}, ForceMode::Impulse);
    Steps(10);
    EXPECT_EQ(box->transform()->position().y, 0.f);  // no fall either
    // An impulse of 3 on mass 1 over 0.2 s moves it about 0.6 along the free axis.
    EXPECT_GT(box->transform()->position().x, 0.2f);
    EXPECT_FLOAT_EQ(std::abs(glm::dot(box->transform()->rotation(), Math::Identity)), 1.f);
}

TEST_F(RigidbodyTest, DragSlowsTheBodyDown) {
    auto* ball = Ball("Ball", {0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(5.f);
    body->SetVelocity({10, 0, 0});
    Steps(1);
    // 10 / 1.1 = 9.09. The tolerance is tight enough to tell this from 10 * (1 - 0.1) = 9, so the
    // form of the damping matters, not just its strength.
    EXPECT_NEAR(body->velocity().x, 10.f / (1.f + 5.f * 0.02f), 0.01f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneCompoundBody) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* root = GameObject::Create("Dumbbell");
    root->transform()->SetPosition({0, 2, 0});
    auto* body = root->AddComponent<Rigidbody>();  // added before its colliders
    for (float x : {-1.f, 1.f}) {
        auto* part = GameObject::Create("Part", root->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        part->AddComponent<SphereCollider>()->SetRadius(0.5f);
        // Checked before any step: a collider finds the body on its parent as soon as it is added.
        EXPECT_EQ(part->GetComponent<SphereCollider>()->attachedRigidbody(), body);
    }
    Steps(150);
    // Rests on both balls, level, with the parts carried along.
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(root->transform()->GetChild(0)->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(root->transform()->GetChild(1)->position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, ABodyAddedOrRemovedLaterTakesOrReleasesItsColliders) {
    auto* crate = Box("Crate", {0, 5, 0});
    auto* part = GameObject::Create("Lid", crate->transform());
    // Half the crate plus half the lid, 0.5 + 0.25, so the lid sits on top and ends 1 above the
    // crate's centre.
    part->transform()->SetLocalPosition({0, 0.75f, 0});
    auto* lid = part->AddComponent<BoxCollider>();
    lid->SetSize({1, 0.5f, 1});
    Steps(5);
    EXPECT_EQ(crate->transform()->position().y, 5.f);  // static so far
    auto* body = crate->AddComponent<Rigidbody>();
    EXPECT_EQ(lid->attachedRigidbody(), body);
    Steps(10);
    EXPECT_LT(crate->transform()->position().y, 4.9f);
    Object::Destroy(body);
    Steps(1);
    // Read after the step that follows the removal, so a last bit of falling can't upset the
    // comparison below.
    const float y = crate->transform()->position().y;
    EXPECT_EQ(lid->attachedRigidbody(), nullptr);
    Steps(5);
    EXPECT_EQ(crate->transform()->position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, lid);
    // The lid's top, 0.75 + 0.25 above the crate: the released colliders stay where the body left
    // them.
    EXPECT_NEAR(hit.point.y, y + 1.f, 1e-3f);
}

TEST_F(RigidbodyTest, ScaleAppliesToShapes) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* big = Ball("Big", {0, 3, 0});
    big->transform()->SetLocalScale({3, 3, 3});
    auto* capsule = GameObject::Create("Capsule");
    capsule->transform()->SetPosition({5, 3, 0});
    capsule->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
    // Keeps the capsule from toppling, so its centre rests at half its height, 1.
    capsule->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(150);
    // Radius 0.5 times scale 3.
    EXPECT_NEAR(big->transform()->position().y, 1.5f, 0.04f);
    EXPECT_NEAR(capsule->transform()->position().y, 1.f, 0.04f);
}

TEST_F(RigidbodyTest, SizeChangedAtRunTimeIsFelt) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* box = Box("Box", {0, 0.5f, 0});
    box->AddComponent<Rigidbody>();
    Steps(20);
    // The box grows half a unit into the ground, and the solver has to push it out until its
    // centre is at 1. A body resting still must react to this too.
    box->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    Steps(100);
    EXPECT_NEAR(box->transform()->position().y, 1.f, 0.04f);
}

TEST_F(RigidbodyTest, ACapsuleTurnedOnItsSideAtRunTimeLiesDown) {
    // A new kind of shape under a body of one collider, which collides with that shape itself.
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* capsule = GameObject::Create("Capsule");
    capsule->transform()->SetPosition({0, 1, 0});
    auto* collider = capsule->AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
    capsule->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(50);
    EXPECT_NEAR(capsule->transform()->position().y, 1.f, 0.04f);
    // Lays the capsule along x, so its centre should sink from half the height, 1, to the radius,
    // 0.5. Rotation is frozen, so it can't get there by falling over; only the new shape explains
    // the lower rest.
    collider->SetDirection(0);
    Steps(100);
    EXPECT_NEAR(capsule->transform()->position().y, 0.5f, 0.04f);
}

}  // namespace
