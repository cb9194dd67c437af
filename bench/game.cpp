// The whole game, headless, as a player plays it: each level from its load to its banner,
// played by the autoplay bot through the real input path and timed frame by frame.
//
// For every level it prints the time of the load (from the scene's request to the level's
// first state), the play's speed against real time (without and with the load), the time of
// a frame in the runner and the vacbot phases (median, p99, worst) with the bot's own
// thinking taken out, and heap allocations per frame of play (counted by a counting
// allocator); at the end the peak resident memory of the run. A frame that loads the scene
// again (a lost level) is left out.
//
//   bench_game [--sites] [--profile=PHASE] [--json FILE] [level ...]
//   levels: 0-based, default all eight
//   --sites: list the call stacks that allocated during play
//   --profile=PHASE: under callgrind, count only the frames of one phase (runner, transfer,
//     vacbot, goal...; "play" for every frame up to the banner, "load" for the loads), the bot's
//     thinking included: valgrind --tool=callgrind --collect-atstart=no bench_game
//     --profile=vacbot 1
//   --json FILE: the figures a script reads, as one JSON object: "speedPlay" and
//     "speedWithLoads" (times real time, all levels), "p99us" per phase (the worst level's),
//     "allocsPerFrame", "peakRssMb", "loadMsMax" (the slowest level's load)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Callgrind.h"
#include "engine/assets/Application.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullRenderer.h"
#include "game/ui/ReadabilityMeasure.h"
#include "game/flow/BatteryTransferGameState.h"
#include "game/flow/CollectorGameState.h"
#include "game/flow/CompleteGameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/GoalGameState.h"
#include "game/flow/VacbotGameState.h"
#include "game/flow/WaitForInputGameState.h"
#include "tools/autoplay/AutoplayBot.h"

using namespace Engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 240;  // a level the bot cannot finish ends here
constexpr int kAfterBanner = 60;      // frames of the banner played once the level is complete

enum PhaseIndex { kWait, kRun, kTransfer, kVacbot, kGoal, kComplete, kOther, kPhases };
const char* const kPhaseNames[kPhases] = {"wait", "runner",   "transfer", "vacbot",
                                          "goal", "complete", "other"};
// Profiles that are not one phase: every frame of play, or the loads.
constexpr int kProfilePlay = kPhases, kProfileLoad = kPhases + 1;

// By the state's exact type: a dynamic_cast chain per frame would weigh in a profile.
PhaseIndex PhaseOf(const Dustdash::GameManager* manager) {
    using namespace Dustdash::State;
    const auto* s = manager ? manager->CurrentState() : nullptr;
    if (!s) return kOther;
    const std::type_info& type = typeid(*s);
    if (type == typeid(WaitForInputGameState)) return kWait;
    if (type == typeid(CollectorGameState)) return kRun;
    if (type == typeid(BatteryTransferGameState)) return kTransfer;
    if (type == typeid(VacbotGameState)) return kVacbot;
    if (type == typeid(GoalGameState)) return kGoal;
    if (type == typeid(CompleteGameState)) return kComplete;
    return kOther;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double Us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct LevelRun {
    int level = 0;
    bool completed = false;
    int frames = 0;
    int plays = 0;
    double loadUs = 0, playUs = 0;
    long long allocations = 0;
    std::vector<double> phaseUs[kPhases];
};

// Plays one level in a runtime of its own, from a save that stands at that level.
// Counts the frames of one phase only, when run under callgrind.
struct PhaseProfile {
    int phase = -1;
    bool on = false;
    // `current` is the phase of the frame about to run, kProfileLoad for a load, -1 for none.
    void Frame(int current) {
        const bool wanted =
            current >= 0 && (current == phase || (phase == kProfilePlay && current < kComplete));
        if (wanted != on) {
            on = !on;
            BENCH_COLLECT();
        }
    }
};

LevelRun Play(int level, bool sites, PhaseProfile& profile) {
    namespace fs = std::filesystem;
    const fs::path data =
        fs::temp_directory_path() / ("dustdash-bench-" + std::to_string(::getpid()));
    fs::create_directories(data / "SaveData/UserData");
    std::ofstream(data / "SaveData/UserData/user_data.txt")
        << "{\"money\":0,\"level\":" << level << "}\n";
    Application::SetPersistentDataPath(data.string());

    LevelRun run;
    run.level = level;
    for (auto& v : run.phaseUs) v.reserve(kMaxFrames);
    {
        RuntimeOptions ro;
        ro.headless = true;
        ro.fixedFrameTime = kFrame;
        Runtime runtime(ro);
        NullRenderer::Install();
        InputSystem::Install();
        // Counted as a run that writes a report counts it: its cost is the game's.
        Dustdash::UI::ReadabilityMeasure::SetEnabled(true);
        if (!SceneFiles::RegisterBuildSettings()) {
            std::fprintf(stderr, "bench_game: no game scenes under %s\n",
                         Application::assetsRoot().c_str());
            std::exit(1);
        }
        Dustdash::Tools::AutoplayBot::Start();
        // The bot's thinking is not the game's: time it on its own and take it out.
        Clock::duration botTime{};
        Clock::time_point botStart;
        const auto order = Dustdash::Tools::AutoplayBot::kOrder;
        runtime.AddHook(Phase::Input, order - 1, [&] { botStart = Clock::now(); });
        runtime.AddHook(Phase::Input, order + 1, [&] { botTime += Clock::now() - botStart; });

        // The load: from the request to the first frame of the level's first state (the
        // boot scene, the game scene, the level and the first frame of every object).
        Ref<Dustdash::GameManager> manager;
        profile.Frame(kProfileLoad);
        const auto t0 = Clock::now();
        runtime.LoadSceneNow(0);
        for (int f = 0; f < kMaxFrames; ++f) {
            if (!manager) manager = runtime.FindObjectOfType<Dustdash::GameManager>();
            if (PhaseOf(manager.get()) != kOther) break;
            runtime.Tick();
        }
        run.loadUs = Us(Clock::now() - t0);
        profile.Frame(-1);

        // Play: every frame from there to the banner's end. A frame that loads the scene again
        // (a lost level, or the next level after the banner) is a load, not play.
        Bench::RecordSites(sites);
        int left = kAfterBanner;
        PhaseIndex last = kOther;
        while (run.frames < kMaxFrames && left > 0) {
            if (!manager) manager = runtime.FindObjectOfType<Dustdash::GameManager>();
            const PhaseIndex phase = PhaseOf(manager.get());
            if (run.completed && phase != kComplete) break;
            if (phase == kWait && last != kWait) ++run.plays;
            last = phase;
            const int loads = runtime.sceneLoads();
            const long long allocations = Bench::Allocations();
            botTime = {};
            profile.Frame(phase);
            const auto f0 = Clock::now();
            runtime.Tick();
            const double us = Us(Clock::now() - f0 - botTime);
            if (runtime.sceneLoads() != loads) {
                if (run.completed) break;
                continue;  // lost: the level starts again
            }
            ++run.frames;
            run.allocations += Bench::Allocations() - allocations;
            run.phaseUs[phase].push_back(us);
            run.playUs += us;
            if (phase == kComplete) {
                run.completed = true;
                --left;
                Bench::RecordSites(false);  // the banner's frames, before the next level's load
            }
        }
        Bench::RecordSites(false);
        profile.Frame(-1);
        Dustdash::Tools::AutoplayBot::Stop();
    }
    fs::remove_all(data);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    bool sites = false;
    const char* jsonPath = nullptr;
    PhaseProfile profile;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sites") == 0)
            sites = true;
        else if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc)
            jsonPath = argv[++i];
        else if (std::strncmp(argv[i], "--profile=", 10) == 0) {
            for (int p = 0; p < kPhases; ++p)
                if (std::strcmp(argv[i] + 10, kPhaseNames[p]) == 0) profile.phase = p;
            if (std::strcmp(argv[i] + 10, "play") == 0) profile.phase = kProfilePlay;
            if (std::strcmp(argv[i] + 10, "load") == 0) profile.phase = kProfileLoad;
            if (profile.phase < 0) {
                std::fprintf(stderr, "bench_game: --profile: no phase named %s\n", argv[i] + 10);
                return 2;
            }
        } else if (argv[i][0] >= '0' && argv[i][0] <= '9')
            levels.push_back(std::atoi(argv[i]));
        else if (argv[i][0] == '-')
            continue;  // the other benchmarks' options, from ./run bench
    }
    if (levels.empty())
        for (int l = 0; l < 8; ++l) levels.push_back(l);

    Log::SetVerbose(false);
    Application::SetAssetsRoot(Application::FindAssetsRoot(DUSTDASH_SOURCE_ASSETS));

    std::printf("bench_game: each level played by the autoplay bot, headless, %d Hz frames\n",
                static_cast<int>(1 / kFrame + 0.5));
    std::printf("%-5s %-4s %5s %8s %8s %7s %7s %8s   %-28s %-28s %s\n", "level", "done", "plays",
                "seconds", "load ms", "x real", "+ load", "alloc/f", "runner us: median p99 worst",
                "vacbot us: median p99 worst", "goal us: p99");
    double busiestP99 = 0;
    int busiest = -1;
    long long frames = 0, allocations = 0;
    double playUs = 0, loadUs = 0, loadUsMax = 0;
    constexpr PhaseIndex kReported[] = {kRun, kTransfer, kVacbot, kGoal};
    double worstP99[kPhases] = {};
    for (int level : levels) {
        LevelRun r = Play(level, sites, profile);
        const double seconds = r.frames * kFrame;
        auto row = [](std::vector<double>& v) {
            char buf[64];
            if (v.empty()) return std::string("-");
            const double worst = *std::max_element(v.begin(), v.end());
            std::snprintf(buf, sizeof buf, "%6.1f %6.1f %8.1f", Percentile(v, 0.5),
                          Percentile(v, 0.99), worst);
            return std::string(buf);
        };
        const std::string runner = row(r.phaseUs[kRun]);
        const std::string vacbot = row(r.phaseUs[kVacbot]);
        const double vacbotP99 = Percentile(r.phaseUs[kVacbot], 0.99);
        for (PhaseIndex p : kReported)
            worstP99[p] = std::max(worstP99[p], Percentile(r.phaseUs[p], 0.99));
        loadUsMax = std::max(loadUsMax, r.loadUs);
        if (vacbotP99 > busiestP99) busiestP99 = vacbotP99, busiest = level;
        std::printf("%-5d %-4s %5d %8.1f %8.1f %7.0f %7.0f %8.2f   %-28s %-28s %6.1f\n", level,
                    r.completed ? "yes" : "NO", r.plays, seconds, r.loadUs / 1000,
                    seconds / (r.playUs * 1e-6), seconds / ((r.playUs + r.loadUs) * 1e-6),
                    static_cast<double>(r.allocations) / std::max(r.frames, 1), runner.c_str(),
                    vacbot.c_str(), Percentile(r.phaseUs[kGoal], 0.99));
        std::string counts;
        for (PhaseIndex p : kReported)
            counts += std::string(counts.empty() ? "" : ", ") + kPhaseNames[p] + " " +
                      std::to_string(r.phaseUs[p].size());
        std::printf("      frames: %s\n", counts.c_str());
        frames += r.frames;
        allocations += r.allocations;
        playUs += r.playUs;
        loadUs += r.loadUs;
    }
    std::printf(
        "all levels: %lld frames of play, %.0f x real time (%.0f x with the loads), %lld "
        "heap allocations (%.3f per frame)\n",
        frames, static_cast<double>(frames) * kFrame / (playUs * 1e-6),
        static_cast<double>(frames) * kFrame / ((playUs + loadUs) * 1e-6), allocations,
        static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL)));
    if (busiest >= 0)
        std::printf("busiest vacbot phase: level %d, p99 %.1f us per frame\n", busiest, busiestP99);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double peakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    std::printf("peak resident memory: %.1f MB\n", peakMb);
    if (jsonPath) {
        FILE* out = std::fopen(jsonPath, "w");
        if (!out) {
            std::fprintf(stderr, "bench_game: --json: can't write %s\n", jsonPath);
            return 1;
        }
        const double played = static_cast<double>(frames) * kFrame;
        std::fprintf(out,
                     "{\"speedPlay\": %.1f, \"speedWithLoads\": %.1f, \"p99us\": {\"runner\": "
                     "%.1f, \"transfer\": %.1f, \"vacbot\": %.1f, \"goal\": %.1f}, "
                     "\"allocsPerFrame\": %.4f, \"peakRssMb\": %.1f, \"loadMsMax\": %.2f}\n",
                     played / (playUs * 1e-6), played / ((playUs + loadUs) * 1e-6), worstP99[kRun],
                     worstP99[kTransfer], worstP99[kVacbot], worstP99[kGoal],
                     static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL)),
                     peakMb, loadUsMax / 1000);
        std::fclose(out);
    }
    if (sites) {
        std::printf("where play allocated:\n");
        Bench::PrintSites(12);
    }
    return 0;
}
