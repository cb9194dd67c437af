/*
 * Checks rotation helpers and the transform hierarchy against poses worked out by hand. The
 * rotation tests need no engine, while the hierarchy tests build small trees of game objects,
 * change a transform and look at the effect further down. That effect is read in three ways: as a
 * world pose, as a version that differs after a change, and as the list of watchers told through a
 * shared TransformChanges. The tables of changes run in order on one tree, so each row starts from
 * the state the row before it left.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {
::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    // The tolerance applies to each component on its own, not to the distance between the points.
    // A failure prints both vectors, which a plain boolean check would not do.
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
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
    // The last two rows fail if the order is swapped. For {0, 90, 90}, z first turns right into up
    // and y then leaves up alone, giving {0, 1, 0}. With y first, right would become {0, 0, -1}
    // and stay there.
    for (const Case& c : cases) EXPECT_TRUE(Near(Math::Euler(c.euler) * c.dir, c.rotated));
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{-45, 170, 5}, Vector3{80, 0, 270}}) {
        const Quaternion q = Math::Euler(e);
        const Quaternion back = Math::Euler(Math::EulerAngles(q));
        // The rotations are compared instead of the angles, since different angles can describe
        // the same turn, such as 270 and -90. The absolute value is needed because q and -q are
        // the same rotation but have a dot product of -1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-4f);
    }
}

// Two inputs give no usable sideways axis: a zero direction, which falls back to no rotation, and
// a direction along up itself, which must still point forward the right way.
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
    // Scale applies first, then rotation, then position: {0, 0, 1} doubles to {0, 0, 2}, the 90
    // degree yaw turns it to {2, 0, 0}, and the parent's position makes it {12, 0, 0}.
    // InverseTransformPoint undoes the same steps backwards.
    EXPECT_TRUE(Near(child->transform()->position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1}));

    // With true the world pose is kept, so the child's local scale takes over the 2 it had from
    // its parent. With false, below, the local values are kept instead: the local position stays
    // {12, 0, 0} and the world pose changes.
    child->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(Near(child->transform()->position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->transform()->localScale(), {2, 2, 2}));
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(Near(child->transform()->localPosition(), {12, 0, 0}));
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    EXPECT_EQ(parent->transform()->Find("child"), child->transform());

    // The child is below the parent at this point, so accepting the call would make each the
    // ancestor of the other. The refused call leaves the parent without a parent.
    parent->transform()->SetParent(child->transform());  // a cycle is refused
    EXPECT_EQ(parent->transform()->parent(), nullptr);
}

// The world pose and the version follow every change above, however the hierarchy is walked.
TEST_F(TransformTest, WorldPoseAndVersionFollowChangesAbove) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    Transform* t = leaf->transform();
    t->SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(t->position(), {0, 0, 1}));

    // One change to the tree, where the leaf must be afterwards, and whether its version must
    // differ. Leaving the parent gives a new version although the leaf stays in place, while
    // moving a former ancestor gives none.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 leafAt;
        bool newVersion;
    };
    const Step steps[] = {
        {"root moves",
         [&] {
             root->transform()->SetPosition({5, 0, 0});
         },
         {5, 0, 1},
         true},
        {"mid turns",
         [&] { mid->transform()->SetLocalRotation(Math::Euler(0, 90, 0)); },
         {6, 0, 0},
         true},
        {"root scales",
         [&] {
             root->transform()->SetLocalScale({2, 2, 2});
         },
         {7, 0, 0},
         true},
        {"mid moves and turns",
         [&] {
             mid->transform()->SetLocalPositionAndRotation({1, 0, 0}, Math::Identity);
         },
         {7, 0, 2},
         true},
        {"leaf leaves, staying where it is", [&] { t->SetParent(nullptr, true); }, {7, 0, 2}, true},
        {"root moves without it",
         [&] {
             root->transform()->SetPosition({0, 0, 0});
         },
         {7, 0, 2},
         false},
    };
    // The changes add up. After the root scales, the leaf is at 5 + 2 * 1 = 7 on x. Then mid sits
    // at {1, 0, 0} without a turn, so the leaf is at {1, 0, 1} under the root, which gives {5 + 2,
    // 0, 2}.
    for (const Step& s : steps) {
        const Transform::Version before = t->version();
        s.change();
        EXPECT_TRUE(Near(t->position(), s.leafAt)) << s.what;
        EXPECT_EQ(t->version() != before, s.newVersion) << s.what;
    }
    // A version never comes back: a move there and back again is a new one.
    const Transform::Version v = t->version();
    // The two moves end where they began, so a version derived from the pose alone would compare
    // equal here and hide the change from a caller that kept the old one.
    t->SetPosition({1, 1, 1});
    t->SetPosition({7, 0, 2});
    EXPECT_NE(t->version(), v);
}

// Who hears of a move: every watcher at or below the moved transform, except a part riding a
// carrier that moved with it; scale changes and new parents reach everyone.
TEST_F(TransformTest, WatchersHearMovesBelowThemAndRidersOnlyWhatMovesThemUnderTheirCarrier) {
    // The tree is world > body > holder, with part and follower under holder, visual under part,
    // and loose directly under world. Only body, part and follower get watchers.
    GameObject* world = GameObject::Create("world");
    GameObject* body = GameObject::Create("body", world->transform());
    GameObject* holder = GameObject::Create("holder", body->transform());
    GameObject* part = GameObject::Create("part", holder->transform());
    GameObject* follower = GameObject::Create("follower", holder->transform());
    GameObject* visual = GameObject::Create("visual", part->transform());
    GameObject* loose = GameObject::Create("loose", world->transform());

    TransformChanges changes;
    Component* bodyC = body->transform();  // any component will do as the watcher's key
    // Only body is added with a trailing true, and it is the carrier that part rides. Follower
    // sits at the same depth as part but does not ride, so the two show the difference.
    body->transform()->AddWatcher(changes, bodyC, 0, true);
    part->transform()->AddWatcher(changes, part->transform(), 1);
    part->transform()->SetWatcherRides(part->transform(), true);
    follower->transform()->AddWatcher(changes, follower->transform(), 1);

    // Draining empties the list, so each call returns just what was told since the last one. The
    // names are sorted because the order of the drain is not part of the check.
    auto told = [&] {
        std::vector<std::string> names;
        changes.Drain([&](Transform& t) { names.push_back(t.gameObject()->name()); });
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    // Throws away anything the setup may have recorded, so the first case starts from an empty
    // list.
    told();
    struct Case {
        const char* what;
        std::function<void()> change;
        Names heard;
    };
    const Case cases[] = {
        {"the world moves",
         [&] {
             world->transform()->SetPosition({1, 0, 0});
         },
         {"body", "follower"}},
        {"the body turns",
         [&] { body->transform()->SetRotation(Math::Euler(0, 30, 0)); },
         {"body", "follower"}},
        {"the holder moves under the body",
         [&] {
             holder->transform()->SetLocalPosition({0, 1, 0});
         },
         {"follower", "part"}},
        {"the world grows",
         [&] {
             world->transform()->SetLocalScale({2, 2, 2});
         },
         {"body", "follower", "part"}},
        {"a visual below the part moves",
         [&] {
             visual->transform()->SetLocalPosition({1, 0, 0});
         },
         {}},
        {"an unwatched object moves",
         [&] {
             loose->transform()->SetLocalPosition({1, 0, 0});
         },
         {}},
        {"the holder moves out to the world",
         [&] { holder->transform()->SetParent(world->transform()); },
         {"follower", "part"}},
        {"the body moves without the holder",
         [&] { body->transform()->SetPosition({}); },
         {"body"}},
        {"the part stops riding and the world moves",
         [&] {
             part->transform()->SetWatcherRides(part->transform(), false);
             world->transform()->SetPosition({});
         },
         {"body", "follower", "part"}},
        {"the follower's watcher goes",
         [&] {
             follower->transform()->RemoveWatcher(follower->transform());
             part->transform()->RemoveWatcher(part->transform());
             world->transform()->SetPosition({3, 0, 0});
         },
         {"body"}},
    };
    // When the world or the body moves, part keeps its place relative to body and is not told.
    // When the holder moves, body stays behind, so part is told. Once the holder hangs under
    // world, moving body no longer reaches part or follower.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(told(), c.heard) << c.what;
    }
    // This was the last watcher left, so the move that follows must record nothing at all.
    body->transform()->RemoveWatcher(bodyC);
    world->transform()->SetPosition({});
    EXPECT_TRUE(changes.empty());
}
