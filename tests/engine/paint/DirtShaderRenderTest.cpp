// The dirt shader on a real GL context (SDL's offscreen driver where there is no display):
// grime where the mask is unpainted, the clean floor where painted, and the glint.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

// Renders a floor with the dirt shader and judges it by the colour of the window's middle pixel.
// The one scene is drawn three times: unpainted, fully painted, and painted with emission switched
// on. Each reading is compared with an earlier one or between its own channels, so the checks rest
// on differences rather than exact colours.
class DirtShaderRenderTest : public Testing::OffscreenTest {
protected:
    DirtShaderRenderTest() : OffscreenTest(200, 200) {}
    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped()) return;
    }
    Color CentrePixel() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(window.ReadPixels(rgba, w, h));
        const uint8_t* p = &rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
        // The alpha read back is ignored and set to 1.
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

TEST_F(DirtShaderRenderTest, PaintingRevealsTheCleanFloorAndEmissionMakesItGlint) {
    LogCapture log;
    auto* camGo = GameObject::Create("camera");
    // The camera looks at the origin, so the middle pixel shows the middle of the floor.
    camGo->transform()->SetPosition({0, 6, -2});
    camGo->transform()->LookAt({0, 0, 0});
    camGo->AddComponent<Camera>();
    auto* sun = GameObject::Create("sun");
    sun->transform()->SetRotation(Math::Euler(50, 30, 0));
    sun->AddComponent<Light>();

    auto shader = Resources::Load<Shader>("Shaders/dirt");
    ASSERT_TRUE(shader);
    auto dirt = std::make_shared<Material>(shader);
    dirt->SetTexture("ColorTexture", std::make_shared<Texture>(4, 4, Color(0.6f, 0.65f, 0.75f, 1)));
    auto* floor = GameObject::Create("floor");
    auto* r = floor->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::CreatePlane());
    r->SetSharedMaterial(dirt);
    auto* canvas = floor->AddComponent<PaintCanvas>();
    canvas->SetResolution(64, 64);
    canvas->Init();
    Frames(1);
    const Color dirty = CentrePixel();
    EXPECT_GT(dirty.r, dirty.b + 0.05f) << "grime is brownish";

    // On the 64-texel mask the radius is 96, while the corners are only about 45 from the centre.
    canvas->PaintAt(Brush(3.f), {0.5f, 0.5f});  // the whole floor
    Frames(1);
    const Color clean = CentrePixel();
    EXPECT_GT(Luma(clean), Luma(dirty) + 0.2f);
    EXPECT_LT(clean.r, clean.b + 0.05f) << "the clean floor's own cool tint shows";

    // Set on the renderer's own material, which carries the canvas's mask, rather than on the
    // shared one.
    r->material()->EnableKeyword("_EMISSION");
    r->material()->SetColor("_EmissionColor", Color(0.25f, 0.25f, 0.25f, 1));
    Frames(1);
    EXPECT_GT(Luma(CentrePixel()), Luma(clean) + 0.05f);
    // The capture was opened before the shader was loaded, so errors logged while loading or
    // drawing count as well.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
