// Camera maths without a GPU, and which renderers a camera sees.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderWorld.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Builds cameras and cubes from plain game objects and checks the projection, the list of active
// cameras and the culling result by numbers alone. The helpers set the transform first, then add
// the component and hand it back, so a test can change it further. Seen asks RenderWorld for the
// renderers a camera would draw. No renderer is needed until the last test, which installs the
// null one and runs a frame to compare its counts with that direct answer.
class CameraTest : public Testing::EngineTest {
protected:
    Camera* MakeCamera(const Vector3& pos, const Vector3& euler, float fov = 60.f) {
        auto* go = GameObject::Create("Camera");
        go->transform()->SetPosition(pos);
        go->transform()->SetRotation(Math::Euler(euler));
        auto* c = go->AddComponent<Camera>();
        c->SetFieldOfView(fov);
        return c;
    }
    MeshRenderer* MakeCube(const Vector3& pos, int layer = 0) {
        auto* go = GameObject::Create("Cube");
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::CreateCube());
        r->SetSharedMaterial(std::make_shared<Material>("Lit"));
        return r;
    }
    std::vector<MeshRenderer*> Seen(const Camera& c) {
        std::vector<MeshRenderer*> out;
        RenderWorld::Cull(c, out);
        return out;
    }
};

TEST_F(CameraTest, WorldToScreenPointAndScreenPointToRayAgree) {
    const struct {
        Vector3 pos, euler;
        float fov;
        Vector3 point;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {1, 2, 10}},
        {{0, 9, -11}, {36, 0, 0}, 55, {-2.5f, 0.5f, 3}},
        {{5, 3, 2}, {10, -70, 15}, 40, {-4, 1, 4}},
        {{0, 20, 0}, {90, 0, 0}, 90, {3, 0, -2}},
    };
    // The last case can be followed by hand: the camera at height 20 pitches 90 degrees to look
    // straight down, so the offset (3, -20, -2) has a depth of 20 along its forward axis.
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.pos, c.euler, c.fov);
        const Vector3 s = cam->WorldToScreenPoint(c.point);
        const Vector3 toPoint = c.point - c.pos;
        EXPECT_NEAR(s.z, glm::dot(toPoint, cam->transform()->forward()), 1e-3f)
            << "z is the view depth";
        // Only x and y go into the ray; the depth in s.z is dropped here and used again by
        // ScreenToWorldPoint below, which needs it to return to the exact point. Projecting onto
        // the ray by a plain dot product holds only while its direction has unit length.
        const Ray ray = cam->ScreenPointToRay(Vector2(s.x, s.y));
        // The ray through the pixel passes through the point.
        const Vector3 closest =
            ray.origin + ray.direction * glm::dot(c.point - ray.origin, ray.direction);
        EXPECT_LT(glm::length(closest - c.point), 1e-3f)
            << "camera at " << c.pos.x << "," << c.pos.y;
        EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - c.point), 0.f, 1e-3f);
        // Switches this case's camera off before the next one is made, so the cameras do not pile
        // up as active ones.
        cam->gameObject()->SetActive(false);
    }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftInPixels) {
    // The size is fixed first because the expected pixels come from it: the view axis lands at
    // half of 540 by 960, which is (270, 480).
    Screen::SetSize(540, 960);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Vector3 ahead = cam->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(ahead.x, 270.f, 1e-3f);
    EXPECT_NEAR(ahead.y, 480.f, 1e-3f);
    EXPECT_NEAR(ahead.z, 5.f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 5}).x, 270.f) << "+x is to the right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 5}).y, 480.f) << "+y is up";
    // The top edge of the view is half the field of view above the axis.
    const float top = 5.f * std::tan(30.f * Math::Deg2Rad);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 5}).y, 960.f, 1e-2f);
}

TEST_F(CameraTest, MainIsTheLowestDepthAndAllCamerasFollowsEnabling) {
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
    a->SetDepth(1);
    b->SetDepth(-1);
    EXPECT_EQ(Camera::main(), b);
    ASSERT_EQ(Camera::allCameras().size(), 2u);
    // The list is sorted by depth, so b at -1 comes first and a at 1 second, although a was made
    // first.
    EXPECT_EQ(Camera::allCameras()[1], a);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    // Disabling the component and deactivating its object both take a camera off the list; with
    // none left, main is null.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    MeshRenderer* onDefault = MakeCube({0, 0, 0}, 0);
    MeshRenderer* onPlayer = MakeCube({1, 0, 0}, 7);
    MeshRenderer* onFloor = MakeCube({-1, 0, 0}, 8);
    const struct {
        int mask;
        std::vector<MeshRenderer*> expected;
    } cases[] = {
        {-1, {onDefault, onPlayer, onFloor}},
        {1 << 7, {onPlayer}},
        {(1 << 0) | (1 << 8), {onDefault, onFloor}},
        {0, {}},
    };
    for (const auto& c : cases) {
        // Bit n of the mask admits layer n: 1 << 7 admits layer 7 alone, -1 has every bit set, and
        // 0 admits nothing.
        cam->SetCullingMask(c.mask);
        auto seen = Seen(*cam);
        // Both lists are sorted by address, so the test does not depend on the order in which Cull
        // reports renderers.
        std::sort(seen.begin(), seen.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "mask " << c.mask;
    }
}

TEST_F(CameraTest, OnlyActiveEnabledRenderersInsideTheViewAreSeen) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    MeshRenderer* visible = MakeCube({0, 0, 0});
    MeshRenderer* disabled = MakeCube({0, 1, 0});
    disabled->SetEnabled(false);
    MeshRenderer* inactive = MakeCube({0, -1, 0});
    inactive->gameObject()->SetActive(false);
    MakeCube({0, 0, -20});  // behind the camera
    MakeCube({200, 0, 0});  // far off to the side
    MeshRenderer* destroyed = MakeCube({1, 1, 0});
    // No frame runs between this call and the check below, so a destroyed object's renderer must
    // drop out of culling at once.
    Object::Destroy(destroyed->gameObject());
    EXPECT_EQ(Seen(*cam), std::vector<MeshRenderer*>{visible});

    NullRenderer::Install();
    Frames(1);
    ASSERT_TRUE(NullRenderer::instance());
    EXPECT_EQ(NullRenderer::instance()->stats().visibleRenderers, 1);
    EXPECT_EQ(NullRenderer::instance()->stats().cameras, 1);
}

}  // namespace
