// Draws that share a GPU call: instances of one mesh whose materials differ only in colour,
// shadow casters by mesh, see-through draws that do not overlap on screen, small text meshes
// merged; and the picture they make, the same as when every draw goes on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "support/OffscreenFixture.h"
#include "tools/imagediff/ImageDiff.h"

using namespace Engine;
namespace Tools = Dustdash::Tools;

namespace {

class BatchingRenderTest : public Testing::OffscreenTest {
protected:
    BatchingRenderTest() : OffscreenTest(360, 640) {}

    Camera* MakeCamera() {
        auto* go = GameObject::Create("camera");
        go->transform()->SetPosition({0, 7, -9});
        go->transform()->LookAt({0, 0.5f, 2});
        auto* cam = go->AddComponent<Camera>();
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetClearColor(Color(0.1f, 0.1f, 0.15f, 1));
        return cam;
    }
    void MakeSun() {
        auto* go = GameObject::Create("sun");
        go->transform()->SetRotation(Math::Euler(50, 30, 0));
        go->AddComponent<Light>()->SetShadowStrength(1.f);
    }
    MeshRenderer* Prop(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& m,
                       const Vector3& pos, const Vector3& scale = Vector3(1.f)) {
        auto* go = GameObject::Create("prop");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(m);
        return r;
    }
    // A gate: its glass, and its amount on a label just in front.
    void Gate(float x, float z, const Color& glass, const std::string& amount) {
        auto panel = std::make_shared<Material>("GatePanel");
        panel->SetColor(glass);
        Prop(Mesh::CreateQuad(), panel, {x, 1.f, z}, Vector3(1.8f));
        auto* label = GameObject::Create("label");
        label->transform()->SetPosition({x, 1.f, z - 0.05f});
        auto* text = label->AddComponent<TextLabel>();
        text->SetFontSize(0.6f);
        text->SetText(amount);
    }
    Tools::Image Capture() {
        Tools::Image im;
        EXPECT_TRUE(window.ReadPixels(im.rgba, im.width, im.height));
        return im;
    }
    Color PixelAt(const Camera& cam, const Vector3& world) {
        const Tools::Image im = Capture();
        const Vector3 s = cam.WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(s.x), 0, im.width - 1);
        const int y = std::clamp(static_cast<int>(s.y), 0, im.height - 1);
        const uint8_t* p = &im.rgba[(static_cast<size_t>(im.height - 1 - y) * im.width + x) * 4];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    }
    const RenderStats& Stats() { return GLRenderer::instance()->stats(); }
};

}  // namespace

TEST_F(BatchingRenderTest, TintedCopiesOfOneMaterialAreInstancesOfOneDrawEachInItsColour) {
    Camera* cam = MakeCamera();
    MakeSun();
    auto shared = std::make_shared<Material>("Unlit");
    const auto cube = Mesh::CreateCube();
    std::vector<std::pair<MeshRenderer*, Color>> cubes;
    for (int i = 0; i < 9; ++i) {
        MeshRenderer* r = Prop(cube, shared, {(i % 3) * 2.f - 2.f, 0.5f, (i / 3) * 2.f});
        const Color tint(0.1f * i, 1.f - 0.1f * i, i % 2 ? 0.8f : 0.2f, 1.f);
        r->material()->SetColor(tint);  // the renderer's own copy, only to tint it
        cubes.emplace_back(r, tint);
    }
    Frames(1);
    EXPECT_EQ(Stats().drawCalls, 1);
    EXPECT_EQ(Stats().shadowDrawCalls, 1) << "one mesh's casters in one draw";
    EXPECT_EQ(Stats().triangles, 9 * 12);
    for (const auto& [r, tint] : cubes) {
        const Color c = PixelAt(*cam, r->transform()->position() + Vector3(0, 0.5f, 0));
        EXPECT_NEAR(c.r, tint.r, 0.02f);
        EXPECT_NEAR(c.g, tint.g, 0.02f);
        EXPECT_NEAR(c.b, tint.b, 0.02f);
    }
    // A copy that differs in more than its colour is a draw of its own.
    cubes[4].first->material()->SetColor(Material::EmissionColorID(), Color(1, 0, 0, 1));
    Frames(1);
    EXPECT_EQ(Stats().drawCalls, 2);
}

TEST_F(BatchingRenderTest, GlassAndLabelsOfGatesApartOnScreenTakeOneDrawEachLabelOverItsGlass) {
    Camera* cam = MakeCamera();
    const Color glass[] = {{1, 0.2f, 0.2f, 0.6f}, {0.2f, 0.4f, 1, 0.6f}, {0.2f, 1, 0.3f, 0.6f}};
    for (int i = 0; i < 3; ++i)
        Gate(-3.f + 3.f * i, 2.f * i, glass[i], "+" + std::to_string(i + 1));
    Frames(1);
    EXPECT_EQ(Stats().drawCalls, 2) << "the glass of every gate, then every label";
    const uint64_t withBatches = Stats().triangles;

    GLRenderer::instance()->SetBatching(false);
    Frames(1);
    EXPECT_EQ(Stats().drawCalls, 6);
    EXPECT_EQ(static_cast<uint64_t>(Stats().triangles), withBatches);
    (void)cam;
}

// Labels draw after all the glass, even glass nearer than they are, so a number is never
// washed out; the panes go far to near in one draw, and batching changes no pixel.
TEST_F(BatchingRenderTest, ALabelBehindNearerGlassIsDrawnOverItTheSameBatchedOrNot) {
    Camera* cam = MakeCamera();
    Gate(0.f, 4.f, Color(1, 1, 1, 0.6f), "88");
    auto panel = std::make_shared<Material>("GatePanel");
    panel->SetColor(Color(1, 0.1f, 0.1f, 0.7f));
    Prop(Mesh::CreateQuad(), panel, {0.f, 1.f, 1.f}, Vector3(3.f));  // nearer, over both
    Frames(1);
    EXPECT_EQ(Stats().drawCalls, 2) << "both panes, far to near, then the label over them";
    GLRenderer::instance()->SetBatching(false);
    Frames(1);
    const Tools::Image single = Capture();
    GLRenderer::instance()->SetBatching(true);
    Frames(1);
    const auto d = Tools::CompareImages(single, Capture(), 0);
    EXPECT_EQ(d.over, 0) << "max channel difference " << d.maxChannel;
    (void)cam;
}

TEST_F(BatchingRenderTest, ABusySceneLooksTheSameBatchedAndDrawByDraw) {
    // Low over the props, the sky above them.
    Camera* cam = MakeCamera();
    cam->SetClearFlags(CameraClearFlags::Skybox);
    cam->transform()->SetPosition({0, 2.5f, -7});
    cam->transform()->LookAt({0, 1.5f, 6});
    MakeSun();
    auto floor = std::make_shared<Material>("Lit");
    floor->SetColor(Color(0.8f, 0.8f, 0.75f, 1));
    Prop(Mesh::CreatePlane(), floor, {0, 0, 3}, Vector3(1.5f));
    auto lit = std::make_shared<Material>("Lit");
    const std::shared_ptr<Mesh> meshes[] = {Mesh::CreateCube(), Mesh::CreateSphere(),
                                            Mesh::CreateCylinder()};
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>(i % 6) - 2.5f, z = static_cast<float>(i / 6) * 1.3f;
        // Some mirrored, some tinted copies, some shadowless.
        MeshRenderer* r =
            Prop(meshes[i % 3], lit, {x, 0.4f, z}, Vector3(i % 4 == 0 ? -0.5f : 0.5f, 0.5f, 0.5f));
        if (i % 5 == 0) r->material()->SetColor(Color(0.9f, 0.3f, 0.2f, 1));
        if (i % 7 == 0) r->SetReceiveShadows(false);
    }
    for (int i = 0; i < 4; ++i)
        Gate(-3.f + 2.f * i, 5.f + i, Color(0.3f * i, 0.5f, 1.f - 0.2f * i, 0.55f),
             std::to_string(100 * (i + 1)));
    Frames(1);
    const Tools::Image batched = Capture();
    const int batchedDraws = Stats().drawCalls + Stats().shadowDrawCalls;
    const int triangles = Stats().triangles;
    GLRenderer::instance()->SetBatching(false);
    Frames(1);
    const Tools::Image single = Capture();
    const int singleDraws = Stats().drawCalls + Stats().shadowDrawCalls;
    EXPECT_EQ(Stats().triangles, triangles);
    EXPECT_LT(batchedDraws * 3, singleDraws) << batchedDraws << " against " << singleDraws;
    const auto d = Tools::CompareImages(single, batched, 2);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.over, 0) << "max channel difference " << d.maxChannel << ", mean " << d.meanChannel;
}

// A shader whose main colour is not a vec4 has no instanced variant: its draws go one by one,
// with a warning, and still show.
TEST_F(BatchingRenderTest, AShaderWithoutAnInstancedVariantIsDrawnDrawByDraw) {
    Camera* cam = MakeCamera();
    auto shader = std::make_shared<Shader>(
        "OddColour",
        "void main() { gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0)); }",
        "uniform vec3 _BaseColor;\nvoid main() { o_Color = vec4(_BaseColor, 1.0); }");
    auto m = std::make_shared<Material>(shader);
    m->SetColor(Color(0, 1, 0, 1));
    for (int i = 0; i < 3; ++i) Prop(Mesh::CreateCube(), m, {i * 2.f - 2.f, 0.5f, 0});
    LogCapture log;
    Frames(2);
    EXPECT_EQ(Stats().drawCalls, 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "said once";
    EXPECT_TRUE(log.Contains("OddColour"));
    EXPECT_GT(PixelAt(*cam, {0, 1.f, 0}).g, 0.9f);
}
