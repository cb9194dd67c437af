// The game's own scene, booted headless with a fresh persistent-data folder, and touches
// fed through the platform's event queue like a real finger's.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/assets/Application.h"
#include "engine/core/Object.h"
#include "engine/platform/PlatformEvents.h"
#include "game/flow/GameManager.h"
#include "game/model/GameParameter.h"
#include "game/flow/GameScenes.h"
#include "game/objects/Level.h"
#include "util/pattern/ServiceLocator.h"
#include "game/players/CollectorPlayer.h"
#include "support/EngineFixture.h"

namespace Testing {

// The game's flow is tested on one hand-made level, whatever the game's list holds: with the
// parameter asset pinned to it, every saved index plays it.
inline void PinLevel(const char* level = "Levels/Level4") {
    std::string error;
    auto parameter = Dustdash::Data::GameParameter::FromJson(
        std::string(R"({"_newGameData": {"money": 0, "level": 0}, "_levels": [")") + level + "\"]}",
        "pinned parameter", error);
    ASSERT_TRUE(parameter) << error;
    Dustdash::Data::GameParameter::SetInstance(parameter);
}

class GameSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dustdash-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        Engine::Application::SetPersistentDataPath(data.string());
        Dustdash::Util::Pattern::ServiceLocator::Reset();
        PinLevel();
    }
    void TearDown() override {
        Dustdash::Data::GameParameter::SetInstance(nullptr);
        EngineTest::TearDown();
        Engine::PlatformEvents::Clear();
        Engine::Application::SetPersistentDataPath("");
        Dustdash::Util::Pattern::ServiceLocator::Reset();
        std::filesystem::remove_all(data);
    }

    // A fresh runtime for the same game; the pinned level is the runtime's, like the rest of
    // what the game keeps, so it is pinned again.
    void RestartEngine(Engine::RuntimeOptions options = DefaultOptions()) {
        StartEngine(options);
        PinLevel();
    }

    void WriteSave(const std::string& text) const {
        const auto file = data / "SaveData/UserData/user_data.txt";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    Dustdash::GameManager* Boot() {
        EXPECT_TRUE(Dustdash::GameScenes::LoadFirst());
        Frames(1);
        return Manager();
    }
    Dustdash::GameManager* Manager() const {
        return runtime->FindObjectOfType<Dustdash::GameManager>();
    }
    Dustdash::Level* Level() const { return Manager() ? Manager()->CurrentLevel() : nullptr; }
    Dustdash::CollectorPlayer* Collector() const {
        return Level() ? Level()->Collector() : nullptr;
    }

    template <class S>
    bool GameStateIs() const {
        auto* m = Manager();
        if (!m) return false;
        const auto* state = m->CurrentState();
        return state && typeid(*state) == typeid(S);
    }
    template <class S>
    static bool PlayerStateIs(const Dustdash::Player* p) {
        if (!p) return false;
        const auto* state = p->CurrentState().get();
        return state && typeid(*state) == typeid(S);
    }

    // A finger on the screen (or the mouse, which stands in for one), in window pixels from the
    // bottom-left.
    static void Touch(Engine::PointerInput::Kind kind, float x, float y,
                      Engine::PointerInput::Source source = Engine::PointerInput::Source::Touch) {
        Engine::PointerInput e;
        e.kind = kind;
        e.source = source;
        e.id = source == Engine::PointerInput::Source::Touch ? 7 : 0;
        e.x = x;
        e.y = y;
        Engine::PlatformEvents::Push(e);
    }

    std::filesystem::path data;
};

}  // namespace Testing
