// Two games in one process: two runtimes on two different levels, stepped in turn frame by
// frame, each played by its own autoplay bot, and each ends with the report it gives when it
// runs alone. Whatever the game keeps "once per process" (the saved record, the settings, the
// parameter asset, the service registry, the run's log, the ads wrapper) is its runtime's.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullRenderer.h"
#include "game/flow/GameReport.h"
#include "game/model/GameData.h"
#include "tools/autoplay/AutoplayBot.h"

namespace {

namespace fs = std::filesystem;

// A fresh persistent-data folder, gone at the end.
struct DataFolder {
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "dustdash-side-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        Engine::Application::SetPersistentDataPath(path.string());
    }
    ~DataFolder() {
        Engine::Application::SetPersistentDataPath("");
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The game as `dustdash --headless --fixed-dt 1/60 --autoplay --level L` starts it.
std::unique_ptr<Engine::Runtime> StartGame(int level) {
    Engine::RuntimeOptions options;
    options.headless = true;
    options.fixedFrameTime = 0.016666666666666666;
    auto runtime = std::make_unique<Engine::Runtime>(options);
    Engine::NullRenderer::Install();
    Engine::InputSystem::Install();
    Dustdash::Tools::AutoplayBot::Start();
    Dustdash::Data::GameData::Instance().level = level;
    EXPECT_TRUE(Engine::SceneFiles::RegisterBuildSettings());
    EXPECT_TRUE(runtime->LoadSceneNow(0));
    return runtime;
}

// The report the executable writes at the end of the run, as text.
std::string Report(Engine::Runtime& runtime) {
    Engine::Runtime::Scope scope(runtime);
    auto report = Dustdash::GameReport::Build();
    report["autoplay"] = Dustdash::Tools::AutoplayBot::Summary();
    return report.dump(2);
}

// Long enough for the first level to be completed and the next one begun.
constexpr int kFrames = 2700;

std::string RunAlone(int level) {
    DataFolder data;
    auto runtime = StartGame(level);
    runtime->RunFrames(kFrames);
    return Report(*runtime);
}

}  // namespace

TEST(SideBySideRun, TwoRuntimesOnTwoLevelsSteppedInTurnEachReportAsWhenAlone) {
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    Engine::Screen::SetSize(540, 960);
    const std::string aloneFirst = RunAlone(1), aloneSecond = RunAlone(3);
    // The runs went somewhere: each completed its level and the two differ.
    for (const std::string* report : {&aloneFirst, &aloneSecond}) {
        const auto levels = nlohmann::json::parse(*report)["autoplay"];
        ASSERT_GE(levels.size(), 2u) << *report;
        EXPECT_TRUE(levels[0]["completed"].get<bool>()) << *report;
    }
    ASSERT_NE(aloneFirst, aloneSecond);

    DataFolder data;
    auto first = StartGame(1);
    auto second = StartGame(3);
    for (int frame = 0; frame < kFrames; ++frame) {
        first->Tick();
        second->Tick();
    }
    EXPECT_EQ(Report(*first), aloneFirst);
    EXPECT_EQ(Report(*second), aloneSecond);
    second.reset();
    first.reset();
}
