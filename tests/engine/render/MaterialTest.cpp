// Materials: shared versus per-renderer instances, keywords, material files.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Checks how materials are shared, copied and loaded, and how shader files are parsed. The fixture
// tests give renderers a shared material and follow what material() does to their slot: it swaps
// in an instance of the renderer's own, while other users keep the shared one. The file tests hand
// text straight to the parsers, with a small function standing in for the texture lookup. On
// failure a parser returns null and fills the error string with the file's name and the place of
// the mistake.
class MaterialTest : public Testing::EngineTest {
protected:
    MeshRenderer* MakeRenderer(const std::shared_ptr<Material>& m) {
        auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::CreateCube());
        r->SetSharedMaterial(m);
        return r;
    }
};

TEST_F(MaterialTest, InstanceIsMadeOnceAndLeavesTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>("Lit");
    shared->SetColor(Color(1, 0, 0, 1));
    MeshRenderer* a = MakeRenderer(shared);
    MeshRenderer* b = MakeRenderer(shared);

    // Calling material() has a side effect: it changes a's slot. From here sharedMaterial() on a
    // returns the instance too, so only b still leads to the original.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the second call must return the same instance";
    EXPECT_EQ(a->sharedMaterial(), own) << "the instance replaces the renderer's slot";
    EXPECT_EQ(b->sharedMaterial(), shared);

    own->SetColor(Color(0, 1, 0, 1));
    // The colour is checked on the shared material and through b, since a copy that still pointed
    // at the same property values would turn both green.
    EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(own->shaderName(), "Lit");
}

TEST_F(MaterialTest, AssigningAnotherSharedMaterialGivesANewInstanceButAnOwnOneIsKept) {
    auto clean = std::make_shared<Material>("Lit");
    auto dirt = std::make_shared<Material>("Unlit");
    MeshRenderer* r = MakeRenderer(clean);
    auto original = r->material();

    // The slot now holds a material this renderer did not make, so the next material() call must
    // build a fresh instance from it and not return the earlier one.
    r->SetSharedMaterial(dirt);
    auto dirtInstance = r->material();
    EXPECT_NE(dirtInstance, dirt);
    EXPECT_EQ(dirtInstance->shaderName(), "Unlit");

    // Putting an own instance back must not clone it again; otherwise a renderer that switches
    // between two looks would gain a new material at each switch and lose changes made to the old
    // one.
    r->SetSharedMaterial(original);  // an instance this renderer made earlier
    EXPECT_EQ(r->material(), original);
}

TEST_F(MaterialTest, KeywordsToggleAndBumpTheVersion) {
    Material m("Lit");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    const unsigned v0 = m.version();
    m.EnableKeyword("_EMISSION");
    // Enabling twice leaves a single entry in the keyword list. The version is only required to
    // grow, so callers can compare it for change but should not count on the size of the step.
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.enabledKeywords().size(), 1u);
    EXPECT_GT(m.version(), v0);
    const unsigned v1 = m.version();
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_GT(m.version(), v1);
    // The copy is taken while the keyword is off, so it would read as on below only if both
    // materials shared one keyword set.
    Material copy(m);
    m.EnableKeyword("_EMISSION");
    EXPECT_FALSE(copy.IsKeywordEnabled("_EMISSION")) << "copies keep their own keywords";
}

TEST_F(MaterialTest, PropertiesByNameAndById) {
    Material m("Lit");
    m.SetColor("_EmissionColor", Color(0.5f, 0.25f, 0, 1));
    // Set by name and read by id: both routes must reach the same stored value.
    EXPECT_EQ(m.GetColor(Shader::PropertyToID("_EmissionColor")), Color(0.5f, 0.25f, 0, 1));
    auto tex = std::make_shared<Texture>(2, 2);
    m.SetTexture("_BaseMap", tex);
    EXPECT_EQ(m.GetTexture("_BaseMap"), tex);
    // The main texture is the _BaseMap property under another name, not a separate slot.
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_EQ(m.GetTexture("ColorTexture"), nullptr);
    EXPECT_FALSE(m.HasProperty("ColorTexture"));
    m.SetFloat("_Cutoff", 0.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.25f);
}

TEST(MaterialFile, ReadsEverySection) {
    std::string error;
    auto tex = std::make_shared<Texture>(1, 1);
    auto m = Material::FromJson(
        R"({"shader": "Unlit", "floats": {"_Cutoff": 0.5}, "colors": {"_BaseColor": [1, 0.5, 0]},
            "textures": {"_BaseMap": "Textures/Floor"}, "keywords": ["_EMISSION"], "renderQueue": 2100})",
        "Materials/Test.json",
        [&](const std::string& p) { return p == "Textures/Floor" ? tex : nullptr; }, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shaderName(), "Unlit");
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.5f);
    // The file gives three numbers for the colour; the missing alpha becomes 1.
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->mainTexture(), tex);
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m->renderQueue(), 2100);
}

TEST(MaterialFile, BadFilesNameTheFileAndField) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[1, 2]", ": /: expected an object, got an array"},
        {R"({"shader": 3})", ": /shader: expected a string"},
        {R"({"colors": {"_BaseColor": [1, 2]}})", ": /colors/_BaseColor: expected 3 or 4 numbers"},
        {R"({"floats": {"_Cutoff": "half"}})", ": /floats/_Cutoff: expected a number"},
        {R"({"textures": {"_BaseMap": "Textures/Missing"}})",
         ": /textures/_BaseMap: expected a texture"},
        {R"({"keywords": "_EMISSION"})", ": /keywords: expected an array"},
        {R"({"colour": {}})", ": /colour: expected one of: shader"},
    };
    // The expected text is a path into the JSON followed by the complaint, with "/" for the
    // document itself. The lookup here returns null for any path, which is what makes the texture
    // case fail.
    for (const auto& c : cases) {
        std::string error;
        auto m = Material::FromJson(
            c.text, "Materials/Bad.json", [](const std::string&) { return nullptr; }, error);
        EXPECT_FALSE(m) << c.text;
        EXPECT_NE(error.find("Materials/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(ShaderFile, ParsesOptionsAndRefusesBadOnes) {
    std::string error;
    auto s = Shader::Parse("Dirt",
                           "[options]\nkeywords = _EMISSION, _PAINTED\nblend = alpha\ncull = off\n"
                           "[vertex]\nvoid main() {}\n[fragment]\nvoid main() {}\n",
                           "Shaders/Dirt.shader", error);
    ASSERT_TRUE(s) << error;
    // A keyword's index is its position in the options line, so _EMISSION is 0 and _PAINTED is 1.
    EXPECT_EQ(s->KeywordIndex("_PAINTED"), 1);
    EXPECT_EQ(s->blend(), BlendMode::Alpha);
    EXPECT_EQ(s->cull(), CullMode::Off);
    // The options set neither depth writing nor a queue; both results follow from the alpha blend,
    // which places the shader with the see-through draws.
    EXPECT_FALSE(s->depthWrite());
    EXPECT_GE(s->queue(), 3000);

    // In order: a missing fragment section, an unknown blend value, an unknown option, and text
    // before the first section.
    const char* bad[] = {
        "[vertex]\nvoid main() {}\n", "[options]\nblend = sometimes\n[vertex]\n[fragment]\n",
        "[options]\ncolour = red\n[vertex]\n[fragment]\n", "stray line\n[vertex]\n[fragment]\n"};
    for (const char* text : bad) {
        error.clear();
        EXPECT_FALSE(Shader::Parse("Bad", text, "Shaders/Bad.shader", error)) << text;
        EXPECT_NE(error.find("Shaders/Bad.shader"), std::string::npos) << error;
    }
}

}  // namespace
