// The paint canvas: its mask on the renderer's own material, painting at ray hits, and the
// changed rectangle that is all the GPU has to receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class PaintCanvasTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        floor = GameObject::Create("Floor");
        renderer = floor->AddComponent<MeshRenderer>();
        renderer->SetMesh(Mesh::CreatePlane());
        shared = std::make_shared<Material>("Lit");
        renderer->SetSharedMaterial(shared);
        canvas = floor->AddComponent<PaintCanvas>();
        canvas->SetResolution(200, 100);
        canvas->Init();
        canvas->mask()->ClearDirty();  // as after the first upload
    }
    static RaycastHit HitAt(Vector2 uv) {
        RaycastHit hit;
        hit.triangleIndex = 3;
        hit.textureCoord = uv;
        return hit;
    }
    GameObject* floor = nullptr;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<Material> shared;
    PaintCanvas* canvas = nullptr;
};

TEST_F(PaintCanvasTest, InitPutsAFreshMaskOnTheRenderersOwnMaterial) {
    ASSERT_TRUE(canvas->mask());
    EXPECT_EQ(canvas->mask()->width(), 200);
    EXPECT_EQ(canvas->mask()->height(), 100);
    EXPECT_EQ(renderer->material()->GetTexture(PaintCanvas::kMaskProperty), canvas->mask());
    EXPECT_FALSE(shared->GetTexture(PaintCanvas::kMaskProperty));  // the asset is untouched
    canvas->Paint(Brush(0.1f), HitAt({0.5f, 0.5f}));
    EXPECT_GT(canvas->PaintedFraction(), 0.f);
    canvas->Init();  // a second Init starts clean again
    EXPECT_EQ(canvas->PaintedFraction(), 0.f);
}

TEST_F(PaintCanvasTest, PaintsAtTheHitsTextureCoordinate) {
    Brush brush(0.05f);  // 10 texels across on a 200-wide mask
    EXPECT_TRUE(canvas->Paint(brush, HitAt({0.25f, 0.75f})));
    EXPECT_FLOAT_EQ(canvas->PaintedAmount({0.25f, 0.75f}), 1.f);
    EXPECT_FLOAT_EQ(canvas->PaintedAmount({0.25f + 6.f / 200, 0.75f}), 0.f);
    EXPECT_FLOAT_EQ(canvas->PaintedAmount({0.75f, 0.25f}), 0.f);
    // 10 texels across, square texels: the same disc count whatever the mask's aspect.
    const auto& px = canvas->mask()->pixels();
    EXPECT_EQ(px.size(), 200u * 100u);  // a byte a texel
    EXPECT_EQ(std::count(px.begin(), px.end(), uint8_t{255}), 80);
}

TEST_F(PaintCanvasTest, OnlyTheChangedRectangleIsMarkedForUpload) {
    const Brush brush(0.04f);  // radius 4 texels
    EXPECT_TRUE(canvas->mask()->dirtyRegion().empty());
    const PaintRect first = canvas->PaintAt(brush, {0.25f, 0.5f});
    EXPECT_EQ(first, (PaintRect{46, 46, 8, 8}));
    const auto& d = canvas->mask()->dirtyRegion();
    EXPECT_EQ((PaintRect{d.x, d.y, d.width, d.height}), first);
    // Two stamps in a frame go up as their union, once.
    const PaintRect second = canvas->PaintAt(brush, {0.3f, 0.6f});
    PaintRect both = first;
    both.Union(second);
    const auto& u = canvas->mask()->dirtyRegion();
    EXPECT_EQ((PaintRect{u.x, u.y, u.width, u.height}), both);
    EXPECT_EQ(both, (PaintRect{46, 46, 18, 18}));
}

TEST_F(PaintCanvasTest, HitsWithoutTextureCoordinatesPaintNothing) {
    LogCapture log;
    RaycastHit boxHit;  // a box collider's hit: no triangle
    boxHit.textureCoord = {0.5f, 0.5f};
    EXPECT_FALSE(canvas->Paint(Brush(0.5f), boxHit));
    EXPECT_FALSE(canvas->Paint(Brush(0.5f), boxHit));
    EXPECT_EQ(canvas->PaintedFraction(), 0.f);
    EXPECT_TRUE(canvas->mask()->dirtyRegion().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // said once, not every physics step
}

TEST_F(PaintCanvasTest, PaintsWhereARayHitsTheFloorsMeshCollider) {
    floor->SetLayer(8);
    floor->AddComponent<MeshCollider>()->SetSharedMesh(renderer->mesh());
    floor->transform()->SetPosition({0, -1, 0});
    Frames(1);  // the collider joins the world's next step
    RaycastHit hit;
    // The plane spans 10 units with uv (0, 0) at (-5, -5): (2.5, -2.5) is uv (0.75, 0.25).
    ASSERT_TRUE(Physics::Raycast({2.5f, 1.f, -2.5f}, {0, -1, 0}, hit, 5.f, 1 << 8));
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-3f);
    EXPECT_TRUE(canvas->Paint(Brush(0.05f), hit));
    EXPECT_FLOAT_EQ(canvas->PaintedAmount({0.75f, 0.25f}), 1.f);
    EXPECT_FLOAT_EQ(canvas->PaintedAmount({0.25f, 0.75f}), 0.f);

    auto* other = GameObject::Create("Other floor")->AddComponent<PaintCanvas>();
    EXPECT_FALSE(other->Paint(Brush(0.05f), hit));  // the hit belongs to the first floor
}

}  // namespace

// A soft brush held still keeps blending its rim towards the colour for a while, then stops
// changing anything: the canvas then skips the stamp, and the mask is the same as stamping
// every time.
TEST_F(PaintCanvasTest, ABrushHeldStillPaintsWhatStampingEveryTimePaints) {
    const int w = canvas->mask()->width(), h = canvas->mask()->height();
    const uint8_t* px = canvas->mask()->data();
    std::vector<uint8_t> expected(px, px + w * h);
    const Brush soft(0.2f, Color(1.f, 1.f, 1.f, 0.6f), 0.3f), hard(0.1f);
    const Vector2 at{0.4f, 0.55f};
    for (int i = 0; i < 60; ++i) {
        soft.Stamp(expected.data(), w, h, at);
        canvas->PaintAt(soft, at);
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), px)) << "held still";
    // Another stamp over it, then the soft one at the same place again: it paints again.
    hard.Stamp(expected.data(), w, h, {0.45f, 0.55f});
    canvas->PaintAt(hard, {0.45f, 0.55f});
    soft.Stamp(expected.data(), w, h, at);
    canvas->PaintAt(soft, at);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), px)) << "after another stamp";
}
