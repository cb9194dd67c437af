// The services in the game's own scene: one wrapper per process from the launcher, and the
// hidden command played by a scripted finger while the game takes every press.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/MediationSdk.h"
#include "game/states/GameSceneFixture.h"
#include "lib/input/InputManager.h"
#include "lib/services/AdWrapperFixture.h"

using Bexlo::ScalabilityAdWrapper;

namespace {

class GameSceneServicesTest : public Testing::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Engine::Screen::SetSize(540, 960);
        Testing::CurrentKeys() = {};  // the game plays without adverts
    }
    void TearDown() override {
        Engine::InputScriptPlayer::Stop();
        GameSceneTest::TearDown();
    }
    Bexlo::DerivedTypes<Bexlo::AdKeys>::Scope keys{
        {Bexlo::DerivedTypes<Bexlo::AdKeys>::EntryOf<Testing::TestKeys>("TestKeys")}};
};

TEST_F(GameSceneServicesTest, OneWrapperPerProcessAcrossSceneReloads) {
    Engine::LogCapture log;
    ASSERT_NE(Boot(), nullptr);
    Frames(2);
    auto wrappers = runtime->FindObjectsOfType<ScalabilityAdWrapper>();
    ASSERT_EQ(wrappers.size(), 1u);
    ScalabilityAdWrapper* w = wrappers[0];
    EXPECT_EQ(w->gameObject()->sceneIndex(), -1);  // kept across scene loads
    ASSERT_NE(w->hiddenCommand.get(), nullptr);
    EXPECT_EQ(w->hiddenCommand->password, "79317931");
    EXPECT_TRUE(w->startCalled);
    EXPECT_TRUE(Engine::Sdk::AttributionSdk::started());

    Engine::SceneManager::LoadScene(0);
    Frames(3);
    wrappers = runtime->FindObjectsOfType<ScalabilityAdWrapper>();
    ASSERT_EQ(wrappers.size(), 1u);
    EXPECT_EQ(wrappers[0], w);
    int noKey = 0;
    for (const auto& line : log.lines())
        noKey += line.text == "No MediationSDK Key. Iniialization Skipped.";
    EXPECT_EQ(noKey, 1);
    // The touch framework is there and idle.
    auto* manager = runtime->FindObjectOfType<Quillmore::Brisklay::InputManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->initialized());
}

TEST_F(GameSceneServicesTest, TappingThePasswordOpensTheDebuggerAndTheGameSeesEveryPress) {
    // The password's cells on a 540 x 960 screen, each held a tenth of a second.
    const std::string password = "79317931";
    std::string json = "[";
    double t = 0.5;
    for (char d : password) {
        const int cell = d - '1';
        const float x = 90.f + 180.f * (cell % 3), y = 160.f + 320.f * (cell / 3);
        json += fmt::format(R"({{"t": {}, "touch": "down", "x": {}, "y": {}}},)", t, x, y);
        json += fmt::format(R"({{"t": {}, "touch": "up", "x": {}, "y": {}}},)", t + 0.1, x, y);
        t += 0.3;
    }
    json.back() = ']';
    std::string error;
    auto script = Engine::InputScript::Parse(json, "taps", error);
    ASSERT_TRUE(script) << error;
    ASSERT_NE(Boot(), nullptr);
    int touches = 0;
    auto s = Level()->onTouchStartSubject.Subscribe([&](const Engine::Vector2&) { ++touches; });
    Engine::InputScriptPlayer::Play(std::move(*script));
    Frames(60 * 2);
    EXPECT_FALSE(Engine::Sdk::MediationSdk::debuggerShowing());  // six taps so far
    Frames(60 * 2);
    s.Dispose();
    EXPECT_EQ(touches, 8);
    EXPECT_TRUE(Engine::Sdk::MediationSdk::debuggerShowing());
    EXPECT_EQ(runtime->FindObjectOfType<ScalabilityAdWrapper>()->hiddenCommand->word(), password);
}

}  // namespace
