// The order see-through draws reach the screen in: queues first, then back to front at full
// precision, equal distances settled by creation order; and a label is drawn over the glass,
// in front of it or behind.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "support/EngineFixture.h"
#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

// A camera at the origin looking along +z, and quads facing it.
Camera* MakeCamera() {
    auto* cam = GameObject::Create("camera")->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetClearColor(Color(0, 0, 0, 1));
    return cam;
}

std::shared_ptr<Material> Glass(const Color& c) {
    auto m = std::make_shared<Material>("GatePanel");
    m->SetColor(c);
    return m;
}

std::shared_ptr<Material> LabelInk(const Color& c) {
    TextLabel::RegisterShader();
    auto m = std::make_shared<Material>("TextSDF");
    m->SetColor(c);
    return m;
}

MeshRenderer* Quad(const char* name, std::shared_ptr<Material> m, float z, float size) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, z});
    go->transform()->SetLocalScale(Vector3(size));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::CreateQuad());
    r->SetSharedMaterial(std::move(m));
    return r;
}

class DrawOrderTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    }
};

}  // namespace

TEST_F(DrawOrderTest, SeeThroughDrawsGoByQueueThenFarthestFirstThenCreationOrder) {
    struct Case {
        std::string what;
        float labelZ, glassZ;
        int labelQueue, glassQueue;  // -1: the shader's
        bool labelFirst;             // else the glass is drawn first
    };
    // Both in one queue, the glass's, unless said: then distance decides.
    const std::vector<Case> cases = {
        {"a label 0.3 in front of its glass", 9.7f, 10.f, 3000, 3000, false},
        {"a label a hundredth in front", 9.99f, 10.f, 3000, 3000, false},
        {"a label a thousandth in front, far away", 99.999f, 100.f, 3000, 3000, false},
        {"a label just behind its glass", 10.001f, 10.f, 3000, 3000, true},
        {"exactly level: the label was made first", 10.f, 10.f, 3000, 3000, true},
        {"behind the camera's centre, still back to front", -0.2f, -0.5f, 3000, 3000, true},
        {"a later queue is drawn later, nearer or not", 5.f, 10.f, 2900, 3100, true},
        {"an earlier queue is drawn first, farther or not", 20.f, 10.f, 2990, 3000, true},
        {"the label's own queue: over glass in front of it", 10.f, 5.f, -1, -1, false},
        {"the label's own queue: over glass behind it", 5.f, 10.f, -1, -1, false},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera();
        MeshRenderer* label = Quad("label", LabelInk(Color(1.f)), c.labelZ, 1.f);
        MeshRenderer* glass = Quad("glass", Glass(Color(1, 0, 0, 0.5f)), c.glassZ, 4.f);
        if (c.labelQueue >= 0) label->sharedMaterial()->SetRenderQueue(c.labelQueue);
        if (c.glassQueue >= 0) glass->sharedMaterial()->SetRenderQueue(c.glassQueue);
        EXPECT_EQ(DrawOrder::DrawsBefore(*cam, *label, *glass), c.labelFirst) << c.what;
        EXPECT_EQ(DrawOrder::DrawsBefore(*cam, *glass, *label), !c.labelFirst) << c.what;
        EXPECT_FALSE(DrawOrder::DrawsBefore(*cam, *label, *label)) << c.what;
        for (GameObject* go : {cam->gameObject(), label->gameObject(), glass->gameObject()})
            Object::DestroyImmediate(go);
    }
}

TEST_F(DrawOrderTest, OpaqueDrawsComeBeforeSeeThroughOnesAndAmongThemselvesHaveNoOrder) {
    Camera* cam = MakeCamera();
    MeshRenderer* wall = Quad("wall", std::make_shared<Material>("Unlit"), 5.f, 4.f);
    MeshRenderer* post = Quad("post", std::make_shared<Material>("Unlit"), 30.f, 1.f);
    MeshRenderer* glass = Quad("glass", Glass(Color(0, 0, 1, 0.5f)), 50.f, 4.f);
    EXPECT_TRUE(DrawOrder::DrawsBefore(*cam, *wall, *glass));
    EXPECT_FALSE(DrawOrder::DrawsBefore(*cam, *glass, *wall));
    EXPECT_FALSE(DrawOrder::DrawsBefore(*cam, *wall, *post));
    EXPECT_FALSE(DrawOrder::DrawsBefore(*cam, *post, *wall));
    // An opaque shader in a late queue is sorted with the see-through draws.
    post->sharedMaterial()->SetRenderQueue(3000);
    EXPECT_TRUE(DrawOrder::DrawsBefore(*cam, *glass, *post));
    // No such material slot: nothing to order.
    EXPECT_FALSE(DrawOrder::DrawsBefore(*cam, *wall, *glass, 1, 0));
}

namespace {

class DrawOrderRenderTest : public Testing::OffscreenTest {};

}  // namespace

// The label was made before its glass, and they stand less than a unit apart: drawn in the
// wrong order, the glass would tint the label.
TEST_F(DrawOrderRenderTest, ALabelJustInFrontOfItsGlassIsDrawnOverIt) {
    Camera* cam = MakeCamera();
    const MeshRenderer* label = Quad("label", LabelInk(Color(0, 1, 0, 1)), 9.7f, 1.f);
    const MeshRenderer* glass = Quad("glass", Glass(Color(1, 0, 0, 0.6f)), 10.f, 4.f);
    Frames(1);
    ASSERT_TRUE(DrawOrder::DrawsBefore(*cam, *glass, *label));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window.ReadPixels(rgba, w, h));
    const uint8_t* centre = &rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    EXPECT_GE(static_cast<int>(centre[1]), 250) << "the label's own green";
    EXPECT_LE(static_cast<int>(centre[0]), 4) << "no red of the glass over it";
    // Around the label, the glass shows.
    const uint8_t* beside = &rgba[(static_cast<size_t>(h / 2) * w + w / 2 + w / 6) * 4];
    EXPECT_GT(static_cast<int>(beside[0]), 60);
}
