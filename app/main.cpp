// dustdash: the game's executable. Parses the command line, opens the window (or runs
// headless), builds the engine's subsystems and runs the frame loop.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/WebApp.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneManager.h"
#include "engine/assets/Application.h"
#include "engine/assets/AssetValidator.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WebStorage.h"
#include "engine/platform/Window.h"
#include "engine/render/DemoScene.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderStatsLog.h"
#include "engine/render/PoseInterpolator.h"
#include "game/model/GameData.h"
#include "game/flow/GameReport.h"
#include "game/model/PlayerSettings.h"
#include "game/ui/ReadabilityMeasure.h"
#include "tools/autoplay/AutoplayBot.h"

using namespace Engine;

namespace {

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "dustdash: %s\n", message.c_str());
    return code;
}

// How long the start took, for the report (bench_startup reads it): milliseconds from main()
// to the window, to the built scene and to the first frame on screen (headless: the first
// frame run), and that last moment on the system's monotonic clock, so that a program that
// started the game can count from the moment it did.
struct StartupTimes {
    using Clock = std::chrono::steady_clock;
    Clock::time_point main = Clock::now();
    double windowMs = 0, sceneMs = 0, firstFrameMs = 0, firstFrameClock = 0;
    double Since() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - main).count();
    }
    void FirstFrame() {
        if (firstFrameMs > 0) return;
        firstFrameMs = Since();
        firstFrameClock = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    }
    nlohmann::ordered_json Describe() const {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {{"windowMs", windowMs},
                {"sceneMs", sceneMs},
                {"firstFrameMs", firstFrameMs},
                {"firstFrameClock", firstFrameClock},
                {"peakResidentMB", static_cast<double>(usage.ru_maxrss) / 1024.0}};
    }
};

// The "render" entry of a rendered run's report: draw calls (all passes and the UI), the
// shadow pass's share of them and triangles per frame, largest and mean, and the frame time
// (from one frame's start to the next, the picture on screen) that 95 % of frames stay within.
nlohmann::ordered_json DescribeRender(const RenderStatsLog& log) {
    auto figure = [](const RenderStatsLog::Figure& f) {
        return nlohmann::ordered_json{{"max", f.max}, {"mean", f.mean}};
    };
    return {{"frames", log.frames()},
            {"drawCalls", figure(log.drawCalls())},
            {"shadowDrawCalls", figure(log.shadowDrawCalls())},
            {"triangles", figure(log.triangles())},
            {"frameMsP95", log.frameMsP95()}};
}

}  // namespace

// Whatever the frame's error boundary did not stop (engine code, a destructor) ends the
// game with a message and an exit code, never an abort.
[[noreturn]] static void OnTerminate() {
    std::fputs("dustdash: fatal error: ", stderr);
    try {
        if (auto e = std::current_exception()) std::rethrow_exception(e);
        std::fputs("terminated", stderr);
    } catch (const std::exception& ex) {
        std::fputs(ex.what(), stderr);
    } catch (...) {
        std::fputs("an exception that is not a std::exception", stderr);
    }
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::_Exit(70);
}

static int Run(int argc, char** argv) {
    StartupTimes startup;
    const auto parsed =
        Dustdash::App::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) return Fail(parsed.error + " (try --help)", 2);
    const auto& opt = parsed.options;
    if (opt.help) {
        std::printf("%s\n", parsed.helpText.c_str());
        return 0;
    }

    Application::SetAssetsRoot(opt.assetsDir.empty()
                                   ? Application::FindAssetsRoot(DUSTDASH_SOURCE_ASSETS)
                                   : opt.assetsDir);
    if (!opt.dataDir.empty()) Application::SetPersistentDataPath(opt.dataDir);
#ifdef __EMSCRIPTEN__
    // The page has mounted its storage there and loaded it before main.
    Application::SetPersistentDataPath(WebStorage::kDataFolder);
    Application::SetAssetsRoot("/assets");
#endif
    if (opt.validate) {
        const int errors = AssetValidator::Run();
        std::printf("%d error%s in %s\n", errors, errors == 1 ? "" : "s",
                    Application::assetsRoot().c_str());
        return errors == 0 ? 0 : 1;
    }
#ifndef __EMSCRIPTEN__
    // One game at a time keeps its progress in a data folder: a second one would write the
    // same save under the first one's feet.
    if (std::string error; !FileSystem::LockDataFolder(error)) return Fail(error, 1);
#endif
    // A broken touch script is refused before the game starts.
    std::optional<InputScript> script;
    if (!opt.inputScript.empty()) {
        std::string error;
        script = InputScript::Load(opt.inputScript, error);
        if (!script) return Fail(error, 2);
    }

    // The window outlives the runtime, so the renderer frees its GL objects while the
    // context still exists.
    Window window;
    RuntimeOptions ro;
    ro.headless = opt.headless;
    ro.seed = opt.seed;
    // Headless runs are reproducible: a fixed frame time unless told otherwise.
    ro.fixedFrameTime = opt.fixedDt > 0 ? opt.fixedDt : (opt.headless ? 1.0 / 60.0 : 0.0);
    Runtime runtime(ro);
    Dustdash::Data::PlayerSettings::SetMutedForRun(opt.mute);
    PoseInterpolator::SetEnabled(!opt.noSmoothing);

    std::unique_ptr<EventPump> pump;
    if (!opt.headless) {
        WindowOptions wo;
        wo.width = opt.windowWidth;
        wo.height = opt.windowHeight;
        std::string error;
        if (!window.Open(wo, error)) return Fail(error, 1);
        if (!GLRenderer::Install(error)) return Fail(error, 1);
        if (opt.noBatching) GLRenderer::instance()->SetBatching(false);
        pump = std::make_unique<EventPump>(&window);
        pump->SetPauseCallback([&runtime](bool paused) {
            AudioSystem::SetPaused(paused);
            if (!paused) runtime.ResetClock();
            // A game in the background may never come back: what it earned is kept now.
            if (paused) Dustdash::Data::GameData::SaveIfChanged();
        });
    } else {
        // Headless runs see the same screen the window would have, so every camera and the
        // HUD lay out as they would be drawn.
        Screen::SetSize(opt.windowWidth, opt.windowHeight);
        NullRenderer::Install();
    }
    {
        // The simulated insets are in window pixels; a high-density window draws more.
        const float density =
            window.isOpen() && opt.windowWidth > 0
                ? static_cast<float>(window.drawableWidth()) / static_cast<float>(opt.windowWidth)
                : 1.f;
        if (opt.safeTop + opt.safeRight + opt.safeBottom + opt.safeLeft > 0)
            Screen::SetSafeInsets({opt.safeTop * density, opt.safeRight * density,
                                   opt.safeBottom * density, opt.safeLeft * density});
    }

    startup.windowMs = startup.Since();
    // A report says how readable the numbers were: every frame is counted for it.
    Dustdash::UI::ReadabilityMeasure::SetEnabled(!opt.report.empty());
    InputSystem::Install();
    if (script) InputScriptPlayer::Play(std::move(*script));
    if (opt.autoplay)
        Dustdash::Tools::AutoplayBot::Start(
            Dustdash::Tools::AutoplayBot::StyleNamed(opt.autoplayStyle));
    // The chosen level is played in place of the saved one; the save file changes only when
    // that level is completed.
    if (opt.level >= 0) Dustdash::Data::GameData::Instance().PlayLevel(opt.level);
    if (!opt.recordInput.empty()) {
        std::string error;
        if (!InputRecorder::Start(opt.recordInput, error)) return Fail(error, 2);
    }

    if (!SceneFiles::RegisterBuildSettings()) {
        Log::Warning("No game scenes in {}: showing the demo scene", Application::assetsRoot());
        SceneManager::SetBuildEntry(0, "Demo", [] { return DemoScene::Build(); });
    }
    runtime.LoadSceneNow(0);
    startup.sceneMs = startup.Since();

#ifdef __EMSCRIPTEN__
    // The page calls the frame; a hidden page gets no frames, so nothing waits here (the
    // page holds the pump from its own handlers).
    // With --frames the game stands still after that many frames, the last one left on the
    // page (to compare pictures of a moment; the report says which frame it is).
    int framesRun = 0;
    Dustdash::App::RunInBrowser(*pump, [&] {
        pump->Poll();
        if (pump->quitRequested()) return false;
        if (!pump->paused() && (opt.frames == 0 || framesRun < opt.frames)) {
            runtime.Tick();
            ++framesRun;
        }
        return true;  // the page shows what was drawn when the frame returns
    });
#endif
    RenderStatsLog renderLog;
    size_t nextShot = 0;
    for (int frame = 0; opt.frames == 0 || frame < opt.frames; ++frame) {
        if (pump) {
            pump->Poll();
            while (pump->paused() && !pump->quitRequested()) pump->WaitAndPoll(100);
            if (pump->quitRequested()) break;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        runtime.Tick();
        const bool last = opt.frames > 0 && frame + 1 == opt.frames;
        if (last && !opt.screenshot.empty()) {
            std::string error;
            if (!window.SaveScreenshot(opt.screenshot, error)) return Fail(error, 1);
        }
        while (nextShot < opt.shots.size() && opt.shots[nextShot].frame == frame + 1) {
            std::string error;
            if (!window.SaveScreenshot(opt.shots[nextShot++].file, error)) return Fail(error, 1);
        }
        if (window.isOpen()) window.Present();
        startup.FirstFrame();
        if (const GLRenderer* renderer = GLRenderer::instance())
            renderLog.Add(renderer->stats(), std::chrono::duration<double, std::milli>(
                                                 std::chrono::steady_clock::now() - frameStart)
                                                 .count());
    }
    // Credits that arrived after the last level's save are kept when the game quits.
    Dustdash::Data::GameData::SaveIfChanged();
    // The summary describes the game as the last frame left it, before anything is torn down.
    if (!opt.report.empty()) {
        std::string error;
        auto report = Dustdash::GameReport::Build();
        if (opt.autoplay) report["autoplay"] = Dustdash::Tools::AutoplayBot::Summary();
        report["startup"] = startup.Describe();
        if (!opt.headless) report["render"] = DescribeRender(renderLog);
        if (!Dustdash::GameReport::Write(opt.report, report, &error)) return Fail(error, 1);
    }
    if (InputRecorder::isRecording()) {
        std::string error;
        if (!InputRecorder::Stop(error)) return Fail(error, 1);
    }
    return 0;
}

int main(int argc, char** argv) {
    std::set_terminate(&OnTerminate);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(std::string("fatal error: ") + e.what(), 70);
    } catch (...) {
        return Fail("fatal error: an exception that is not a std::exception", 70);
    }
}
