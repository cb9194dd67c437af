// dustdash_soak: a long run of the game headless under the sanitizers, played by a seeded
// random-touch player through the real input chain, with scene reloads, saves and record
// reloads along the way. Prints what it did and exits 1 on any error line it did not expect.
//
//   dustdash_soak [--minutes M | --seconds S] [--seed N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/platform/PlatformEvents.h"
#include "game/model/GameData.h"
#include "game/flow/GameReport.h"
#include "game/flow/GameScenes.h"

namespace fs = std::filesystem;

// The address checker's count of the bytes the program holds, where it runs (resident memory
// also counts what the checker keeps back, and the pages the allocator has not returned).
extern "C" __attribute__((weak)) size_t __sanitizer_get_current_allocated_bytes();

namespace {

double HeapMegabytes() {
    if (!__sanitizer_get_current_allocated_bytes) return 0;
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / 1048576.0;
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// One finger: rests, touches down somewhere, drags about with a wandering speed, lifts.
class RandomFinger {
public:
    explicit RandomFinger(uint64_t seed) : _random(seed) {}

    void Step(double dt) {
        _left -= dt;
        if (!_down) {
            if (_left > 0) return;
            _x = Uniform(40, Engine::Screen::width() - 40.0);
            _y = Uniform(100, Engine::Screen::height() - 100.0);
            _vx = _vy = 0;
            Push(Engine::PointerInput::Kind::Down);
            _down = true;
            _left = Uniform(0.1, 4.0);
            return;
        }
        if (_left <= 0) {
            Push(Engine::PointerInput::Kind::Up);
            _down = false;
            _left = Uniform(0, 1.5);
            ++touches;
            return;
        }
        _vx += Uniform(-900, 900) * dt;
        _vy += Uniform(-300, 300) * dt;
        // Fingers may leave the screen's edge: the game sees what the platform sends.
        _x += _vx * dt;
        _y += _vy * dt;
        Push(Engine::PointerInput::Kind::Move);
    }

    int touches = 0;

private:
    double Uniform(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(_random);
    }
    void Push(Engine::PointerInput::Kind kind) const {
        Engine::PointerInput e;
        e.kind = kind;
        e.id = 1;
        e.x = static_cast<float>(_x);
        e.y = static_cast<float>(_y);
        Engine::PlatformEvents::Push(e);
    }

    std::mt19937_64 _random;
    bool _down = false;
    double _left = 0.5;
    double _x = 0, _y = 0, _vx = 0, _vy = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: dustdash_soak [--minutes M | --seconds S] [--seed N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--minutes") && hasValue)
            seconds = 60 * std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--seconds") && hasValue)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && hasValue)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else
            return Usage();
    }
    if (!(seconds > 0)) return Usage();

    // A build without the SDK key set says so once; every other error line is a finding.
    const std::string_view expected[] = {"No MediationSDK Key. Iniialization Skipped."};
    std::vector<std::string> unexpected;
    Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view text) {
        if (level < Engine::LogLevel::Error) return;
        for (std::string_view e : expected)
            if (text == e) return;
        unexpected.emplace_back(text);
    });
    std::string data = (fs::temp_directory_path() / "dustdash-soak-XXXXXX").string();
    if (!mkdtemp(data.data())) return 1;
    Engine::Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    Engine::Application::SetPersistentDataPath(data);

    Engine::RuntimeOptions options;
    options.headless = true;
    options.fixedFrameTime = 1.0 / 60.0;
    options.seed = seed;
    int reloads = 0, saves = 0, completed = 0, recordReads = 1;
    double residentStart = 0, residentPeak = 0, residentEnd = 0;
    std::vector<double> byMinute, heapByMinute;
    long long frames = 0;
    RandomFinger finger(seed);
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int gameLoads = 0;
    std::map<std::string, int> statesAtReload;  // how far the player got
    {
        Engine::Runtime runtime(options);
        if (!Dustdash::GameScenes::LoadFirst()) return 1;
        std::mt19937_64 plan(seed ^ 0x5eedULL);
        auto nextReload = [&] { return std::uniform_real_distribution<double>(8, 45)(plan); };
        double untilReload = nextReload();
        int level = Dustdash::Data::GameData::Instance().level;
        while (elapsed() < seconds) {
            finger.Step(options.fixedFrameTime);
            runtime.Tick();
            ++frames;
            if (frames == 120) residentStart = ResidentMegabytes();
            if (frames % 600 == 0) residentPeak = std::max(residentPeak, ResidentMegabytes());
            if (elapsed() >= 60.0 * (byMinute.size() + 1)) {
                byMinute.push_back(ResidentMegabytes());
                heapByMinute.push_back(HeapMegabytes());
            }
            // The game advances the record when a level is completed.
            const int now = Dustdash::Data::GameData::Instance().level;
            if (now > level) completed += now - level;
            level = now;
            untilReload -= options.fixedFrameTime;
            if (untilReload > 0) continue;
            untilReload = nextReload();
            const auto state = Dustdash::GameReport::Build()["state"];
            ++statesAtReload[state.is_string() ? state.get<std::string>() : "none"];
            // A player leaving the game: the record written, the scene loaded anew, and
            // now and then the record read back from the file as a fresh start would.
            std::string error;
            if (Dustdash::Data::GameData::Instance().Save(&error))
                ++saves;
            else
                unexpected.push_back("save: " + error);
            if (reloads % 3 == 2) {
                Dustdash::Data::GameData::ForgetInstance();
                ++recordReads;
            }
            Engine::SceneManager::LoadScene(Dustdash::GameScenes::kGameScene);
            ++reloads;
        }
        gameLoads = Engine::SceneManager::loadCount() - 1 - reloads;
        residentEnd = ResidentMegabytes();
    }
    Engine::Log::SetSink({});
    fs::remove_all(data);

    std::printf("soak: %.0f s, seed %llu, %lld frames (%.1f game minutes), %d touches\n", elapsed(),
                static_cast<unsigned long long>(seed), frames, frames / 3600.0, finger.touches);
    std::printf("levels completed: %d\n", completed);
    std::printf("reloads: %d by the player, %d by the game (game overs, completions)\n", reloads,
                std::max(gameLoads, 0));
    std::string states;
    for (const auto& [name, count] : statesAtReload)
        states += (states.empty() ? "" : ", ") + name + " " + std::to_string(count);
    std::printf("game state when the player reloaded: %s\n", states.c_str());
    std::printf("saves: %d, record read from the file: %d times\n", saves, recordReads);
    std::printf("unexpected error lines: %zu\n", unexpected.size());
    for (size_t i = 0; i < unexpected.size() && i < 10; ++i)
        std::printf("  %s\n", unexpected[i].c_str());
    std::printf("resident memory: %.1f MB at the start, %.1f MB peak, %.1f MB at the end\n",
                residentStart, std::max(residentPeak, residentEnd), residentEnd);
    if (!byMinute.empty()) {
        std::string line;
        for (double mb : byMinute) line += fmt::format(" {:.1f}", mb);
        std::printf("resident memory after each minute (MB):%s\n", line.c_str());
    }
    if (!heapByMinute.empty() && heapByMinute.front() > 0) {
        std::string line;
        for (double mb : heapByMinute) line += fmt::format(" {:.2f}", mb);
        std::printf("heap in use after each minute (MB):%s\n", line.c_str());
    }
    return unexpected.empty() ? 0 : 1;
}
