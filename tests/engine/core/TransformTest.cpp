#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {
::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(MathTest, EulerFollowsTheZThenXThenYOrder) {
    struct Case {
        Vector3 euler;
        Vector3 dir;
        Vector3 rotated;
    };
    const Case cases[] = {
        {{0, 90, 0}, Math::Forward, {1, 0, 0}},   // yaw right
        {{90, 0, 0}, Math::Forward, {0, -1, 0}},  // pitch down
        {{0, 0, 90}, Math::Right, {0, 1, 0}},     // roll
        {{90, 90, 0}, Math::Forward, {0, -1, 0}},
        {{0, 90, 90}, Math::Right, {0, 1, 0}},  // z applies before y
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(Math::Euler(c.euler) * c.dir, c.rotated));
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{-45, 170, 5}, Vector3{80, 0, 270}}) {
        const Quaternion q = Math::Euler(e);
        const Quaternion back = Math::Euler(Math::EulerAngles(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-4f);
    }
}

TEST(MathTest, LookRotationPointsForwardAndIdentityForZero) {
    const Vector3 d = glm::normalize(Vector3{1, 0, 1});
    EXPECT_TRUE(Near(Math::LookRotation(d) * Math::Forward, d));
    EXPECT_TRUE(Near(Math::LookRotation(d) * Math::Up, Math::Up));
    EXPECT_TRUE(Near(Math::LookRotation({0, 0, 0}) * Math::Forward, Math::Forward));
    EXPECT_TRUE(Near(Math::LookRotation(Math::Up) * Math::Forward, Math::Up));
}

class TransformTest : public Testing::EngineTest {};

TEST_F(TransformTest, WorldPoseComposesAndReparentingKeepsIt) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Math::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(child->transform()->position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1}));

    child->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(Near(child->transform()->position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->localScale(), {2, 2, 2}));
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(Near(child->transform()->localPosition(), {12, 0, 0}));
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    EXPECT_EQ(parent->transform()->Find("child"), child->transform());

    parent->transform()->SetParent(child->transform());  // a cycle is refused
    EXPECT_EQ(parent->transform()->parent(), nullptr);
}
