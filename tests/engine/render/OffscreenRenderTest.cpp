// Real frames on a real GL context (SDL's offscreen driver where there is no display):
// the pixels of known scenes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

// Draws small scenes into an offscreen window and judges them by the colours read back. A test
// builds a camera, a sun and props, calls Frames to render, and only then samples pixels, so each
// change to the scene needs another Frames call before it can show. PixelAt projects a world point
// through the camera to find its pixel, which ties the samples to the scene and not to fixed
// coordinates. Thresholds are loose where lighting plays a part and sit between the object's
// colour and the clear colour where visibility is tested.
class OffscreenRenderTest : public Testing::OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped()) return;
    }

    MeshRenderer* Prop(std::shared_ptr<Mesh> mesh, const Color& color, const Vector3& pos,
                       const Vector3& scale = Vector3(1.f), const char* shader = "Lit") {
        auto* go = GameObject::Create("prop");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(std::move(mesh));
        // Each prop gets a material of its own, so a test can change one without affecting the
        // others.
        auto m = std::make_shared<Material>(shader);
        m->SetColor(color);
        r->SetSharedMaterial(m);
        return r;
    }
    Camera* MakeCamera() {
        auto* go = GameObject::Create("camera");
        go->transform()->SetPosition({0, 7, -9});
        // LookAt works from the current position, so the camera is placed first.
        go->transform()->LookAt({0, 0.5f, 0});
        auto* cam = go->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetClearColor(Color(0.2f, 0.3f, 0.9f, 1));
        return cam;
    }
    Light* MakeSun(const Vector3& euler) {
        auto* go = GameObject::Create("sun");
        go->transform()->SetRotation(Math::Euler(euler));
        auto* l = go->AddComponent<Light>();
        l->SetColor(Color(1.f));
        l->SetShadowStrength(1.f);
        return l;
    }
    // The frame's colour at a world point (as the camera sees it).
    Color PixelAt(const Camera& cam, const Vector3& world) {
        // The projected y counts up from the bottom, the same convention PixelAtScreen expects.
        const Vector3 s = cam.WorldToScreenPoint(world);
        return PixelAtScreen(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Color PixelAtScreen(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window.ReadPixels(rgba, w, h));
        // The frame's size is known only after the read, so clamping comes here. A point outside
        // the view is sampled at the nearest edge pixel and does not index past the buffer.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // The buffer starts with the top row, so y is turned over: in a frame 480 high, y = 0
        // reads row 479.
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
    // The weights add up to 1, so white has a luma of 1 and black 0.
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

TEST_F(OffscreenRenderTest, RedCubeIsRedAndItsShadowDarkensTheFloor) {
    Camera* cam = MakeCamera();
    Light* sun = MakeSun({45, 90, 0});  // shadow to the right, in view
    Prop(Mesh::CreatePlane(), Color(0.9f, 0.9f, 0.9f, 1), {0, 0, 0}, Vector3(3.f));
    // A cube of side 2 centred at height 1 rests exactly on the floor and covers x from -1 to 1.
    Prop(Mesh::CreateCube(), Color(1, 0, 0, 1), {0, 1, 0}, Vector3(2.f));
    Frames(2);

    const Color centre = PixelAt(*cam, {0, 1, 0});
    EXPECT_GT(centre.r, 0.4f);
    EXPECT_LT(centre.g, centre.r * 0.4f);
    EXPECT_LT(centre.b, centre.r * 0.4f);

    // Along the floor, away from the light: in the cube's shadow; towards it: in the sun.
    Vector3 away = sun->direction();
    // Flattened onto the floor, the light's direction is +x. At 45 degrees the cube, 2 high, casts
    // a shadow 2 long, from x = 1 to 3: the sample at 1.7 lies inside it, the one at -2.5 is clear
    // of the cube on the sunny side.
    away.y = 0;
    away = glm::normalize(away);
    const Color shadowed = PixelAt(*cam, away * 1.7f);
    const Color lit = PixelAt(*cam, -away * 2.5f);
    // Grey floor has equal red and green, while a sample that hit the red cube would not.
    EXPECT_NEAR(shadowed.r, shadowed.g, 0.1f) << "the sample must be floor, not cube";
    EXPECT_NEAR(lit.r, lit.g, 0.1f);
    EXPECT_LT(Luma(shadowed), Luma(lit) * 0.8f)
        << "shadow " << Luma(shadowed) << " lit " << Luma(lit);
    EXPECT_GT(Luma(lit), 0.6f);
    EXPECT_GT(GLRenderer::instance()->stats().shadowDrawCalls, 0);

    // Without shadows the same spot is as bright as the lit floor.
    sun->SetShadows(LightShadows::None);
    Frames(1);
    EXPECT_NEAR(Luma(PixelAt(*cam, away * 1.7f)), Luma(lit), 0.05f);
}

TEST_F(OffscreenRenderTest, CullingMaskAndDisabledRenderersHideObjects) {
    Camera* cam = MakeCamera();
    MakeSun({50, 0, 0});
    MeshRenderer* green =
        Prop(Mesh::CreateCube(), Color(0, 1, 0, 1), {0, 1, 0}, Vector3(2.f), "Unlit");
    green->gameObject()->SetLayer(8);
    Frames(1);
    EXPECT_GT(PixelAt(*cam, {0, 1, 0}).g, 0.9f);

    // The background's green is 0.3 and the unlit cube's is over 0.9, so 0.5 tells them apart.
    cam->SetCullingMask(~(1 << 8));
    Frames(1);
    EXPECT_LT(PixelAt(*cam, {0, 1, 0}).g, 0.5f) << "layer 8 is not in the mask";

    // The full mask is restored first, so that only the disabled renderer can explain the missing
    // cube.
    cam->SetCullingMask(-1);
    green->SetEnabled(false);
    Frames(1);
    EXPECT_LT(PixelAt(*cam, {0, 1, 0}).g, 0.5f) << "disabled renderers are not drawn";
}

TEST_F(OffscreenRenderTest, TextureChangesReachTheScreenAndEmissionBrightens) {
    Camera* cam = MakeCamera();
    MakeSun({50, 0, 0});
    auto tex = std::make_shared<Texture>(4, 4, Color(0, 0, 1, 1));
    // Point filtering without mipmaps keeps texels from blending, so a single changed one can be
    // read back cleanly.
    tex->SetFilterMode(FilterMode::Point);
    tex->SetMipmaps(false);
    MeshRenderer* quad = Prop(Mesh::CreateQuad(), Color(1.f), {0, 1, 0}, Vector3(4.f), "Unlit");
    // The quad's visible side faces against its forward axis, so it looks at the point mirrored
    // away from the camera: from (0, 1, 0), with the camera at (0, 7, -9), that is (0, -5, 9).
    quad->transform()->LookAt(quad->transform()->position() -
                              (cam->transform()->position() - quad->transform()->position()));
    quad->sharedMaterial()->SetMainTexture(tex);
    Frames(1);
    // Four texels span the quad's local width of 1, each 0.25 wide, so the first is centred at
    // -0.5 + 0.125 = -0.375.
    const Vector3 corner =
        quad->transform()->TransformPoint({-0.375f, -0.375f, 0});  // texel (0, 0)
    EXPECT_GT(PixelAt(*cam, corner).b, 0.9f);

    tex->SetPixel(0, 0, Color(1, 0, 0, 1));  // a one-texel upload
    Frames(1);
    const Color changed = PixelAt(*cam, corner);
    EXPECT_GT(changed.r, 0.9f);
    EXPECT_LT(changed.b, 0.1f);
    // The opposite corner, texel (3, 3), must stay blue: the upload may change only its own texel.
    EXPECT_GT(PixelAt(*cam, quad->transform()->TransformPoint({0.375f, 0.375f, 0})).b, 0.9f);

    MeshRenderer* cube = Prop(Mesh::CreateCube(), Color(0.3f, 0.3f, 0.3f, 1), {3, 1, 0});
    Frames(1);
    // The plain cube's brightness is taken first, as the baseline for both emission checks.
    const float before = Luma(PixelAt(*cam, {3, 1, 0}));
    auto own = cube->material();
    own->SetColor("_EmissionColor", Color(0.6f, 0.6f, 0.6f, 1));
    Frames(1);
    EXPECT_NEAR(Luma(PixelAt(*cam, {3, 1, 0})), before, 0.02f) << "emission needs its keyword";
    own->EnableKeyword("_EMISSION");
    Frames(1);
    EXPECT_GT(Luma(PixelAt(*cam, {3, 1, 0})), before + 0.3f);
}

TEST_F(OffscreenRenderTest, ScreenshotWritesAPng) {
    MakeCamera();
    Frames(1);
    const std::string path = ::testing::TempDir() + "dustdash_shot.png";
    std::string error;
    ASSERT_TRUE(window.SaveScreenshot(path, error)) << error;
    std::string bad;
    EXPECT_FALSE(window.SaveScreenshot("/nonexistent-dir/x.png", bad));
    EXPECT_NE(bad.find("/nonexistent-dir/x.png"), std::string::npos);
    auto shot = Texture::LoadImageFile(path, error);
    ASSERT_TRUE(shot) << error;
    // Reading the file back checks its contents as well as its existence. The scene has no props,
    // so the pixel near the corner shows the camera's clear colour, within the rounding of 8-bit
    // channels.
    EXPECT_EQ(shot->width(), 270);
    EXPECT_EQ(shot->height(), 480);
    EXPECT_NEAR(shot->GetPixel(5, 5).b, 0.9f, 0.02f) << "the clear colour";
}

}  // namespace
