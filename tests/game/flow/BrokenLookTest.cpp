// A broken file of the game's look (a floor texture cut short, a mesh, material or animator
// file that does not parse) is said once and stood in for: the game plays. What the game
// cannot play without (a level, the parameter asset, the input map) still stops it with its
// line, as the asset check tests show.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Application.h"
#include "engine/assets/AssetValidator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/model/GameData.h"
#include "game/flow/GameManager.h"
#include "game/model/GameParameter.h"
#include "game/flow/GameScenes.h"
#include "util/pattern/ServiceLocator.h"
#include "game/flow/WaitForInputGameState.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

struct BrokenFile {
    const char* name;
    const char* file;  // below the resources root
    const char* resource;
    bool truncate;  // cut to its first bytes, else replaced by "{"
};

// The game's own assets, copied so a test may break them.
class CopiedAssets : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "dustdash-look-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::copy(DUSTDASH_SOURCE_ASSETS, root / "assets", fs::copy_options::recursive);
        fs::create_directories(root / "data");
        Engine::Application::SetAssetsRoot((root / "assets").string());
        Engine::Application::SetPersistentDataPath((root / "data").string());
        Dustdash::Data::GameParameter::SetInstance(nullptr);
        Dustdash::Data::GameData::ForgetInstance();
        Dustdash::Util::Pattern::ServiceLocator::Reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Dustdash::Util::Pattern::ServiceLocator::Reset();
        Dustdash::Data::GameParameter::SetInstance(nullptr);
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        Engine::Application::SetPersistentDataPath("");
        fs::remove_all(root);
    }
    bool Waiting() const {
        auto* manager = runtime->FindObjectOfType<Dustdash::GameManager>();
        const auto* state = manager ? manager->CurrentState() : nullptr;
        return state && typeid(*state) == typeid(Dustdash::State::WaitForInputGameState);
    }
    fs::path root;
};

class BrokenLook : public CopiedAssets, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenLook, IsSaidOnceAndStoodInForWhileTheGamePlays) {
    const BrokenFile& b = GetParam();
    const fs::path file = root / "assets" / b.file;
    ASSERT_TRUE(fs::exists(file));
    if (b.truncate)
        fs::resize_file(file, 100);
    else
        std::ofstream(file, std::ios::trunc) << "{";
    Engine::LogCapture log;
    ASSERT_TRUE(Dustdash::GameScenes::LoadFirst());
    Frames(3);
    EXPECT_TRUE(Waiting());
    // Two more scenes, as two more levels would load.
    for (int i = 0; i < 2; ++i) {
        Engine::SceneManager::LoadScene(Dustdash::GameScenes::kGameScene);
        Frames(3);
        EXPECT_TRUE(Waiting());
    }
    // An image whose header reads is decoded when its pixels are first needed (a window's
    // first frame): it is a checkerboard then.
    if (auto texture =
            b.truncate ? Engine::Resources::Load<Engine::Texture>(b.resource) : nullptr) {
        EXPECT_EQ(texture->GetPixel(0, 0), Engine::Color(1.f, 0.f, 1.f, 1.f));
        texture->GetPixel(texture->width() - 1, 0);
    }
    int said = 0;
    for (const auto& line : log.lines())
        if (line.text.find(b.resource) != std::string::npos) {
            ++said;
            EXPECT_EQ(line.level, Engine::LogLevel::Error);
            EXPECT_NE(line.text.find(b.file), std::string::npos) << line.text;
            EXPECT_TRUE(line.text.ends_with("; a placeholder stands in for it") ||
                        line.text.ends_with("; a placeholder is drawn in its place") ||
                        line.text.ends_with("; it is left out"))
                << line.text;
        }
    EXPECT_EQ(said, 1);
    // And the asset check still counts it.
    EXPECT_GE(Engine::AssetValidator::Run(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLook,
    ::testing::Values(
        BrokenFile{"FloorTextureCutShort", "Textures/FloorTiles.png", "Textures/FloorTiles", true},
        BrokenFile{"Mesh", "Meshes/Cube.json", "Meshes/Cube", false},
        BrokenFile{"Material", "Materials/FloorClean.json", "Materials/FloorClean", false},
        BrokenFile{"Animator", "Animations/Battery.json", "Animations/Battery", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A font that cannot be read, with no baked atlas beside it: every label of the HUD asks for
// it, frame after frame; the failure is said once.
TEST_F(CopiedAssets, AFontThatCannotBeReadIsSaidOnce) {
    std::ofstream(root / "assets/Fonts/DejaVuSans-Bold.ttf", std::ios::trunc) << "not a font";
    fs::remove(root / "assets/Fonts/DejaVuSans-Bold.atlas");
    Engine::LogCapture log;
    ASSERT_TRUE(Dustdash::GameScenes::LoadFirst());
    Frames(600);
    Engine::SceneManager::LoadScene(Dustdash::GameScenes::kGameScene);
    Frames(60);
    EXPECT_TRUE(Waiting());
    int said = 0;
    for (const auto& line : log.lines())
        said += line.text.find("not a TrueType font") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// What stands in can be seen for what it is.
class BrokenLookStandIns : public Testing::EngineTest {};

TEST_F(BrokenLookStandIns, AreMagentaAndSaidOnce) {
    const fs::path root = fs::temp_directory_path() / "dustdash-look-standins";
    fs::create_directories(root / "Textures");
    fs::create_directories(root / "Materials");
    std::ofstream(root / "Textures/Cut.png") << "\x89PNG";
    std::ofstream(root / "Materials/Odd.json") << "{\"shader\": 5}";
    Engine::Application::SetAssetsRoot(root.string());
    Engine::LogCapture log;
    auto texture = Engine::Resources::Load<Engine::Texture>("Textures/Cut");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPixel(0, 0), Engine::Color(1.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(texture->GetPixel(1, 0), Engine::Color(0.f, 0.f, 0.f, 1.f));
    auto material = Engine::Resources::Load<Engine::Material>("Materials/Odd");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name(), "Placeholder");
    auto missing = Engine::Resources::Load<Engine::Material>("Materials/Nowhere");
    EXPECT_TRUE(missing);
    EXPECT_EQ(Engine::Resources::Load<Engine::Texture>("Textures/Cut"), texture);  // said once
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 3);
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    fs::remove_all(root);
}

}  // namespace
