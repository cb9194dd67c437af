// World text labels: laid-out width, the glyph mesh and material they draw with.
#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

class TextLabelTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        font = TextLabel::DefaultFont();
        ASSERT_TRUE(font);
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextLabelTest, LaidOutWidthFollowsTextAndSize) {
    auto* label = GameObject::Create("Gate label")->AddComponent<TextLabel>();
    label->SetFontSize(2.f);
    label->SetText("+5");
    EXPECT_FLOAT_EQ(label->width(), font->MeasureWidth("+5", 2.f));
    const float two = label->width();
    label->SetText("+50");
    EXPECT_GT(label->width(), two);
    label->SetFontSize(1.f);
    EXPECT_FLOAT_EQ(label->width(), font->MeasureWidth("+50", 1.f));
    label->SetText("");
    EXPECT_FLOAT_EQ(label->width(), 0.f);
}

TEST_F(TextLabelTest, BuildsOneQuadPerVisibleGlyphCentredOnTheObject) {
    auto* label = GameObject::Create("Power")->AddComponent<TextLabel>();
    label->SetText("12 W");
    const auto& mesh = label->meshRenderer()->mesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 12u);  // the space has no quad
    EXPECT_EQ(mesh->triangles.size(), 18u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : mesh->vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // Centred: the ink spreads about as far left as right, and up as down.
    EXPECT_NEAR(minX + maxX, 0.f, 0.15f);
    EXPECT_NEAR(minY + maxY, 0.f, 0.3f);
    EXPECT_LT(maxX - minX, label->width() + 0.2f);

    label->SetAlignment(TextAlignment::Left);
    float leftMost = 1e9f;
    for (const auto& v : mesh->vertices) leftMost = std::min(leftMost, v.x);
    EXPECT_NEAR(leftMost, 0.f, 0.1f);  // starts at the object, less the field's padding
}

TEST_F(TextLabelTest, DrawsWithTheSdfMaterialInItsColourAndHidesWithTheLabel) {
    auto* go = GameObject::Create("Enemy label");
    auto* label = go->AddComponent<TextLabel>();
    label->SetText("30");
    label->SetColor({1, 0, 0, 1});
    MeshRenderer* r = label->meshRenderer();
    const auto material = r->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shaderName(), "TextSDF");
    ASSERT_TRUE(material->shader());
    EXPECT_EQ(material->mainTexture(), font->atlas());
    EXPECT_EQ(material->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(r->isVisible());
    label->SetEnabled(false);
    EXPECT_FALSE(r->isVisible());
    label->SetEnabled(true);
    EXPECT_TRUE(r->isVisible());
}

TEST_F(TextLabelTest, LeavesAMeshRendererAlreadyOnTheObjectAlone) {
    auto* go = GameObject::Create("Gate");
    auto* own = go->AddComponent<MeshRenderer>();
    own->SetMesh(Mesh::CreateCube());
    auto cube = own->mesh();
    auto* label = go->AddComponent<TextLabel>();
    label->SetText("-3");
    EXPECT_EQ(own->mesh(), cube);
    EXPECT_NE(label->meshRenderer(), own);
}

}  // namespace
