// Ray and sphere casts: the first hit, layer masks, distance and radius limits, triggers,
// mesh triangles and texture coordinates, and changes seen by the very next cast.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;
using Testing::PhysicsTest;

namespace {

// Casts rays and spheres at a known scene and checks what they report: collider, distance, point,
// normal, triangle and texture coordinate. The tests on this fixture share two walls that SetUp
// builds afresh, one behind the other along +z, while the mesh tests build their own floor on the
// plain physics fixture. Casts follow scene changes directly, without a physics step between, so a
// query has to bring the physics world up to date by itself.
class QueryTest : public PhysicsTest {
protected:
    // A wall on layer 8 at z = 5 in front of a wall on layer 9 at z = 10, seen from the origin.
    void SetUp() override {
        PhysicsTest::SetUp();
        // One unit deep and centred on z = 5, so its front face is at 4.5; the far wall's is at
        // 9.5. The expected distances below come from these two numbers.
        near = Box("Near", {0, 0, 5}, {4, 4, 1});
        near->SetLayer(8);
        far = Box("Far", {0, 0, 10}, {4, 4, 1});
        far->SetLayer(9);
    }
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

struct CastCase {
    const char* name;
    // One bit per layer: 1 << 8 selects layer 8.
    int layerMask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    // Not read when no hit is expected.
    float distance;
};

class RaycastCases : public QueryTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(RaycastCases, FindsTheFirstHitInMaskAndRange) {
    const CastCase c = GetParam();
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must still come out in world units, 4.5 and
    // not 2.25.
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.layerMask);
    // Fatal on a mismatch, because the checks below read a hit that would not have been filled in.
    ASSERT_EQ(found, c.expected != nullptr) << c.name;
    if (!found) return;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along z, so the point's z equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    EXPECT_EQ(hit.transform, hit.collider->transform());
    // A box has no triangles to name, which is reported as -1.
    EXPECT_EQ(hit.triangleIndex, -1);
}

// The limits 4.4 and 4.6 bracket the near face at 4.5. With the mask 1 << 9 the ray passes through
// the near wall and meets the far one at 9.5, so a limit of 9 finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastCases,
    ::testing::Values(CastCase{"all", Physics::AllLayers, Physics::Infinity, "Near", 4.5f},
                      CastCase{"far layer only", 1 << 9, Physics::Infinity, "Far", 9.5f},
                      CastCase{"neither layer", 1 << 0, Physics::Infinity, nullptr, 0},
                      CastCase{"short of the near wall", Physics::AllLayers, 4.4f, nullptr, 0},
                      CastCase{"just reaching it", Physics::AllLayers, 4.6f, "Near", 4.5f},
                      CastCase{"far layer, short of it", 1 << 9, 9.f, nullptr, 0}));

TEST_F(QueryTest, SphereCastStopsAtTouchAndMissesBeyondItsRadius) {
    RaycastHit hit;
    // Passing 2.5 beside the 4-wide wall's edge (x = 2): a radius of 0.6 touches, 0.4 does not.
    ASSERT_TRUE(Physics::SphereCast({2.5f, 0, 0}, 0.6f, {0, 0, 1}, hit, 20.f, 1 << 8));
    EXPECT_EQ(hit.collider->gameObject(), near);
    // The distance is how far the centre travels. With the edge 0.5 to the side, a radius of 0.6
    // touches it sqrt(0.36 - 0.25) = 0.33 before the face, at about 4.17, which lies between these
    // bounds.
    EXPECT_GT(hit.distance, 4.5f - 0.6f);
    EXPECT_LT(hit.distance, 4.5f + 0.1f);
    EXPECT_NEAR(hit.point.x, 2.f, 0.05f);
    EXPECT_FALSE(Physics::SphereCast({2.5f, 0, 0}, 0.4f, {0, 0, 1}, hit, 20.f, 1 << 8));
    // Head on: the centre stops one radius before the face.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.f, {0, 0, 1}, hit));
    // 4.5 - 1 = 3.5 for the centre, while the contact point lies on the face itself at 4.5.
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.f, 0.01f);
    // The limit applies to the centre's travel, and 3 is short of the 3.5 needed.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 1.f, {0, 0, 1}, hit, 3.f));
}

TEST_F(QueryTest, TriggersAreHitUnlessTheQuerySaysOtherwise) {
    // Its front face is at z = 1.5, ahead of both walls, so it is the first hit whenever triggers
    // count.
    Box("Zone", {0, 0, 2}, {4, 4, 1}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Zone");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), near);
    // Changes the default for queries that name no trigger mode. The sphere cast below follows it,
    // and the ray after that overrides it by asking for Collide.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), near);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::Infinity,
                                 Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Zone");
}

TEST_F(QueryTest, ChangesAreSeenByTheNextCast) {
    RaycastHit hit;
    near->SetLayer(9);  // now both walls are on 9
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 9));
    EXPECT_EQ(hit.collider->gameObject(), near);
    near->transform()->SetPosition({0, 0, 7});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The wall's centre is now at 7, so its face is at 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
    // Spans z = 0.5 to 1.5, which leaves the ray's origin outside it; a collider around the origin
    // would not be hit.
    auto* fresh = Box("Fresh", {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), fresh);
    Object::Destroy(fresh);
    // No frame runs between Destroy and this cast, so a destroyed object must drop out of queries
    // at once.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
}

TEST_F(QueryTest, ARayStartingInsideAColliderDoesNotHitIt) {
    RaycastHit hit;
    // Starts at the centre of the near wall, which is skipped in favour of the one behind it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
}

TEST_F(QueryTest, HitsThePartOfACompoundBody) {
    auto* root = GameObject::Create("Robot");
    root->transform()->SetPosition({0, 0, 2});
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // At x = -3 and 3 the arms stand clear of the walls, which reach from -2 to 2, so the casts
    // below can't meet a wall instead.
    for (float x : {-3.f, 3.f}) {
        auto* arm = GameObject::Create(x < 0 ? "Left" : "Right", root->transform());
        arm->transform()->SetLocalPosition({x, 0, 0});
        arm->AddComponent<BoxCollider>();
    }
    // Child 0 is Left, the first one created. The layer changes after the collider has joined the
    // body, so the mask must be tested for each part and not once for the body.
    root->transform()->GetChild(0)->gameObject()->SetLayer(4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Right");
    // The collider is the child's, but the rigidbody is the one on the root.
    EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::SphereCast({-3, 0, 0}, 0.2f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Left");
    EXPECT_FALSE(Physics::Raycast({-3, 0, 0}, {0, 0, 1}, hit, 100, 1 << 0));  // Left is on 4
}

// A 10 x 10 floor of two triangles in the xz plane, uv (0,0) at (-5, -5) to (1,1) at (5, 5).
std::shared_ptr<Mesh> Floor() {
    auto m = std::make_shared<Mesh>();
    m->name = "Floor";
    m->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The quad is split along the diagonal x = z: triangle 0 covers the side where x is greater,
    // triangle 1 the side where z is greater. Both are wound to face up, which the normal check
    // relies on; swapping two indices would turn a face over.
    m->triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

struct UvCase {
    // Offset from the floor's centre in world units, after scaling.
    Vector3 point;
    Vector2 uv;
    int triangle;
};

class MeshHitCases : public PhysicsTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(MeshHitCases, CarryTriangleAndTextureCoordinate) {
    const UvCase c = GetParam();
    auto* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({100, 0, 0});
    floor->transform()->SetLocalScale({2, 1, 2});  // 20 x 20 now
    floor->AddComponent<MeshCollider>()->SetSharedMesh(Floor());
    RaycastHit hit;
    // The floor is moved and scaled, so a hit left in mesh space would give a wrong distance or
    // coordinate.
    const Vector3 above = Vector3(100, 0, 0) + c.point + Vector3(0, 3, 0);
    ASSERT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit));
    EXPECT_EQ(hit.triangleIndex, c.triangle);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
    EXPECT_NEAR(hit.distance, 3.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    // A ball dropped on it sees the same spot.
    ASSERT_TRUE(Physics::SphereCast(above, 0.25f, {0, -1, 0}, hit));
    // The tolerance is ten times wider than for the ray.
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f);
}

// The scaled floor runs from -10 to 10, so uv is (offset + 10) / 20: (8, -6) gives (18 / 20, 4 /
// 20) = (0.9, 0.2), and x > z puts it in triangle 0. The centre lies on the shared diagonal, where
// triangle 0 is expected.
INSTANTIATE_TEST_SUITE_P(Floor, MeshHitCases,
                         ::testing::Values(UvCase{{0, 0, 0}, {0.5f, 0.5f}, 0},
                                           UvCase{{8, 0, -6}, {0.9f, 0.2f}, 0},
                                           UvCase{{-8, 0, 6}, {0.1f, 0.8f}, 1},
                                           UvCase{{-9.5f, 0, 9.5f}, {0.025f, 0.975f}, 1}));

TEST_F(PhysicsTest, MeshColliderFollowsItsMeshAndRefusesBadOnes) {
    auto mesh = Floor();
    auto* floor = GameObject::Create("Floor");
    auto* collider = floor->AddComponent<MeshCollider>();
    collider->SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    for (auto& v : mesh->vertices) v.y = 1.f;
    // The vertices are a plain public vector, so writing to them tells nobody; this call is what
    // makes the collider rebuild. The floor is then at y = 1 and the ray from 3 travels 2.
    mesh->MarkChanged();
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 2.f, 1e-4f);

    LogCapture log;
    auto bad = Floor();
    // The mesh has four vertices, so index 7 in the last slot, number 5, points past the end.
    bad->triangles.back() = 7;
    collider->SetSharedMesh(bad);
    // Refusing the bad mesh also drops the earlier good one: the collider is left with no shape to
    // hit.
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(log.Contains("Floor"));
    EXPECT_TRUE(log.Contains("triangles[5] = 7"));
}

TEST_F(PhysicsTest, MeshColliderWithoutAMeshFollowsItsObjectsRenderer) {
    // Returns a new mesh on each call, so a change of height below is also a change of mesh
    // object.
    auto raised = [](float y) {
        auto m = Floor();
        for (auto& v : m->vertices) v.y = y;
        return m;
    };
    auto* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>()->SetMesh(raised(0.f));
    floor->AddComponent<MeshCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.f, 1e-4f);
    // The collider itself is not touched; it has to notice the renderer's new mesh by the next
    // cast.
    floor->GetComponent<MeshRenderer>()->SetMesh(raised(1.f));
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 2.f, 1e-4f);
    // Its renderer replaced by another, the collider takes the new one's mesh.
    Object::DestroyImmediate(floor->GetComponent<MeshRenderer>());
    // The old renderer was destroyed immediately, so the object has no other renderer when this
    // one is added.
    floor->AddComponent<MeshRenderer>()->SetMesh(raised(2.f));
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 1.f, 1e-4f);
}

}  // namespace
