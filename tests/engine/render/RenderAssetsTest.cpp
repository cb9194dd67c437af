// Render assets through Resources: primitive meshes by name, material files, shader files.
#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Loads meshes and materials by resource path from the source tree's assets, which the fixture
// sets as the root. It checks both what a load returns and, for a missing material, what it logs.
class RenderAssetsTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    }
};

TEST_F(RenderAssetsTest, PrimitiveMeshesHaveResourceNames) {
    for (const char* name : {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"}) {
        auto m = Resources::Load<Mesh>(std::string("Meshes/") + name);
        ASSERT_TRUE(m) << name;
        EXPECT_EQ(m->name, name);
        EXPECT_FALSE(m->triangles.empty());
    }
    // Both results are alive while compared, so this shows sharing of a mesh in use, not that an
    // unused one is kept.
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Cube"), Resources::Load<Mesh>("Meshes/Cube"))
        << "cached";
}

TEST_F(RenderAssetsTest, MaterialFilesLoadWithTheirShader) {
    auto m = Resources::Load<Material>("Materials/Default");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shaderName(), "Lit");
    ASSERT_TRUE(m->shader());
    // Index 0 ties the test to the order of the shader's keywords.
    EXPECT_EQ(m->shader()->KeywordIndex("_EMISSION"), 0);
    // A material that is not there is said, and a placeholder plays its part.
    LogCapture log;
    auto missing = Resources::Load<Material>("Materials/DoesNotExist");
    // A failed load is not null, so a caller can't detect it by testing the pointer.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->name(), "Placeholder");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Materials/DoesNotExist"));
}

}  // namespace
