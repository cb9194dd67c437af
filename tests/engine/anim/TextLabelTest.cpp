// World text labels: laid-out width, the glyph mesh and material they draw with.
#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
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

// A label is faded by its opacity over its colour's alpha; at none it draws nothing, nor does
// its plate, which fades with it from its own alpha and is sized to the text.
TEST_F(TextLabelTest, OpacityFadesTheLabelAndItsPlateAndNoneDrawsNothing) {
    auto* anchor = GameObject::Create("Label anchor");
    auto* plateObject = GameObject::Create("Plate", anchor->transform());
    auto* plate = plateObject->AddComponent<MeshRenderer>();
    plate->SetMesh(Mesh::CreateQuad());
    auto plateMaterial = std::make_shared<Material>("LabelPlate");
    plateMaterial->SetColor({0.1f, 0.1f, 0.2f, 0.8f});
    plate->SetSharedMaterial(plateMaterial);
    auto* label = GameObject::Create("Power", anchor->transform())->AddComponent<TextLabel>();
    label->SetColor({1, 0.25f, 0.2f, 0.5f});
    label->SetBacking(plate);
    label->SetBackingPadding({0.4f, 0.2f});
    label->SetText("500");
    EXPECT_NEAR(plateObject->transform()->localScale().x, label->width() + 0.4f, 1e-5f);
    EXPECT_NEAR(plateObject->transform()->localScale().y, label->height() + 0.2f, 1e-5f);
    const float wide = plateObject->transform()->localScale().x;
    label->SetText("1500");
    EXPECT_GT(plateObject->transform()->localScale().x, wide);

    struct Case {
        float opacity, textAlpha, plateAlpha;
        bool drawn;
    };
    for (const Case& c : {Case{1.f, 0.5f, 0.8f, true}, Case{0.5f, 0.25f, 0.4f, true},
                          Case{0.f, 0.f, 0.f, false}, Case{2.f, 0.5f, 0.8f, true}}) {
        SCOPED_TRACE(c.opacity);
        label->SetOpacity(c.opacity);
        EXPECT_FLOAT_EQ(label->shownAlpha(), c.textAlpha);
        EXPECT_FLOAT_EQ(label->meshRenderer()->sharedMaterial()->color().a, c.textAlpha);
        EXPECT_FLOAT_EQ(plate->material()->color().a, c.plateAlpha);
        EXPECT_EQ(label->meshRenderer()->isVisible(), c.drawn);
        EXPECT_EQ(plate->isVisible(), c.drawn);
    }
    // The colour stays the label's own: a new colour keeps the fade.
    label->SetOpacity(0.5f);
    label->SetColor({1, 1, 1, 1});
    EXPECT_FLOAT_EQ(label->meshRenderer()->sharedMaterial()->color().a, 0.5f);
    EXPECT_EQ(plateMaterial->color().a, 0.8f);  // the shared plate material is left alone
    label->SetEnabled(false);
    EXPECT_FALSE(plate->isVisible());
    EXPECT_EQ(label->shownAlpha(), 0.f);
}

// Labels read on any background: an outline on request, and they draw after the scene's
// see-through geometry (gate glass, queue 3000), with their plates just before them.
TEST_F(TextLabelTest, DrawsAfterTheGlassWithAnOutlineOnRequest) {
    auto* label = GameObject::Create("Gate label")->AddComponent<TextLabel>();
    label->SetText("+5");
    const auto material = label->meshRenderer()->sharedMaterial();
    auto glass = std::make_shared<Material>("GatePanel");
    auto plate = std::make_shared<Material>("LabelPlate");
    ASSERT_TRUE(glass->shader() && plate->shader());
    EXPECT_GT(plate->renderQueue(), glass->renderQueue());
    EXPECT_GT(material->renderQueue(), plate->renderQueue());
    EXPECT_EQ(material->renderQueue(), TextLabel::kQueue);
    EXPECT_EQ(material->GetFloat("_OutlineWidth"), 0.f);
    label->SetOutline({0.1f, 0.1f, 0.3f, 1}, 0.2f);
    EXPECT_FLOAT_EQ(material->GetFloat("_OutlineWidth"), 0.2f);
    EXPECT_EQ(material->GetColor("_OutlineColor"), Color(0.1f, 0.1f, 0.3f, 1));
    label->SetOutline({0, 0, 0, 1}, 3.f);  // no wider than the field reaches
    EXPECT_FLOAT_EQ(material->GetFloat("_OutlineWidth"), 0.45f);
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
