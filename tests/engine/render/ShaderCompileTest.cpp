// Every shader the game ships, built in or under Shaders/, compiles and links on a real
// GLES 3.0 context in each of its keyword variants, and draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextLabel.h"
#include "support/OffscreenFixture.h"

using namespace Engine;

namespace {

class ShaderCompileTest : public Testing::OffscreenTest {
protected:
    // The keyword sets to try: all of them when there are few, else none, each alone and all.
    static std::vector<uint32_t> Variants(const Shader& shader) {
        const size_t n = shader.keywords().size();
        std::vector<uint32_t> masks;
        if (n <= 4) {
            for (uint32_t m = 0; m < (1u << n); ++m) masks.push_back(m);
            return masks;
        }
        masks.push_back(0);
        for (size_t i = 0; i < n; ++i) masks.push_back(1u << i);
        masks.push_back((1u << n) - 1);
        return masks;
    }

    // Draws two cubes per variant of `shader`, tinted apart so that they go as instances of
    // one draw (the instanced variant); true when each drew and nothing was logged.
    void ExpectEveryVariantDraws(const std::shared_ptr<Shader>& shader) {
        ASSERT_TRUE(shader);
        SCOPED_TRACE(shader->name());
        const std::vector<uint32_t> masks = Variants(*shader);
        std::vector<GameObject*> cubes;
        const auto cube = Mesh::CreateCube();
        for (uint32_t mask : masks) {
            auto m = std::make_shared<Material>(shader);
            for (size_t i = 0; i < shader->keywords().size(); ++i)
                if (mask & (1u << i)) m->EnableKeyword(shader->keywords()[i]);
            auto tinted = std::make_shared<Material>(*m);
            tinted->SetColor(Color(0.2f, 0.9f, 0.4f, 1.f));
            for (const auto& material : {m, tinted}) {
                auto* go = GameObject::Create("variant");
                go->transform()->SetPosition({material == m ? -1.f : 1.f, 0, 5});
                auto* r = go->AddComponent<MeshRenderer>();
                r->SetMesh(cube);
                r->SetSharedMaterial(material);
                cubes.push_back(go);
            }
        }
        LogCapture log;
        Frames(1);
        for (const auto& line : log.lines()) ADD_FAILURE() << "logged while drawing: " << line.text;
        EXPECT_EQ(GLRenderer::instance()->stats().drawCalls, static_cast<int>(masks.size()))
            << "a variant that does not build is not drawn; one that does draws its two cubes "
               "in one call";
        EXPECT_EQ(GLRenderer::instance()->stats().triangles,
                  2 * 12 * static_cast<int>(masks.size()));
        for (GameObject* go : cubes) Object::DestroyImmediate(go);
    }

    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped()) return;
        GameObject::Create("camera")->AddComponent<Camera>();
        auto* sun = GameObject::Create("sun");
        sun->transform()->SetRotation(Math::Euler(50, 30, 0));
        sun->AddComponent<Light>();  // the shadow pass and its uniforms take part
    }
};

TEST_F(ShaderCompileTest, BuiltInShadersBuildInEveryVariant) {
    TextLabel::RegisterShader();
    for (const char* name : {"Lit", "Unlit", "TextSDF"})
        ExpectEveryVariantDraws(Shader::Find(name));
}

TEST_F(ShaderCompileTest, EveryShaderFileBuildsInEveryVariant) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(DUSTDASH_SOURCE_ASSETS) / "Shaders")) {
        if (entry.path().extension() != ".shader") continue;
        ++files;
        const std::string path = "Shaders/" + entry.path().stem().string();
        LogCapture log;
        auto shader = Resources::Load<Shader>(path);
        for (const auto& line : log.lines()) ADD_FAILURE() << path << ": " << line.text;
        ExpectEveryVariantDraws(shader);
    }
    EXPECT_GT(files, 0) << "the game's shader files were not found";
}

// The check itself: a shader that does not compile is reported and not drawn.
TEST_F(ShaderCompileTest, ABrokenShaderIsLoggedAndNotDrawn) {
    auto broken = std::make_shared<Shader>("Broken", "void main() { gl_Position = vec4(0.0); }",
                                           "void main() { o_Color = undefinedThing; }");
    auto* r = GameObject::Create("broken")->AddComponent<MeshRenderer>();
    r->transform()->SetPosition({0, 0, 5});
    r->SetMesh(Mesh::CreateCube());
    r->SetSharedMaterial(std::make_shared<Material>(broken));
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains("Broken")) << "the error names the shader";
    EXPECT_EQ(GLRenderer::instance()->stats().drawCalls, 0);
}

}  // namespace
