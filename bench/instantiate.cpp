// Instantiating a level-sized template: 500 objects in 50 nested group instances, each
// object with a designer component of numbers, vectors, lists and references.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"

namespace BenchTypes {

// Times two separate costs of a large prefab: building its objects and reading its file.
// WriteLevel generates two JSON files in a temp folder, and each benchmark points the assets root
// there before it loads "Levels/Big". BM_InstantiateLevel loads once and builds a fresh copy in
// each pass, while BM_LoadLevelFile loads in each pass and builds nothing. The script type gives
// the JSON fields to fill, so its registered names must match the keys in the generated text.
class Piece : public Engine::Script {
    int _value = 0;
    float _speed = 1.f;
    Engine::Vector3 _offset{0.f};
    std::vector<int> _steps;
    Engine::Ref<Engine::Transform> _anchor;
    DD_FIELDS(Piece)
};
DD_COMPONENT(Piece) {
    f.Field("_value", &Piece::_value);
    f.Field("_speed", &Piece::_speed);
    f.Field("_offset", &Piece::_offset);
    f.Field("_steps", &Piece::_steps);
    f.Field("_anchor", &Piece::_anchor);
}

}  // namespace BenchTypes

namespace {

namespace fs = std::filesystem;

// Piece(3, "g") gives id p3, position [3, 0, 1], _value 3 and an _anchor of "g". The anchor is
// pasted in unescaped, so it must hold no quote or backslash.
std::string Piece(int i, const char* anchor) {
    return "{\"name\": \"Piece " + std::to_string(i) + "\", \"id\": \"p" + std::to_string(i) +
           "\", \"transform\": {\"position\": [" + std::to_string(i) +
           ", 0, 1], \"rotation\": [0, 45, 0]}, \"components\": [{\"type\": \"Piece\", "
           "\"_value\": " +
           std::to_string(i) +
           ", \"_speed\": 2.5, \"_offset\": [1, 2, 3], \"_steps\": [1, 2, 3], " +
           "\"_anchor\": \"" + anchor + "\"}]}";
}

// Writes Prefabs/Group (10 objects) and Levels/Big (a root and 50 groups: 501 objects).
fs::path WriteLevel() {
    const fs::path root =
        fs::temp_directory_path() / ("dustdash-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "Prefabs");
    fs::create_directories(root / "Levels");
    std::string group = "{\"id\": \"g\", \"components\": [{\"type\": \"Piece\"}], \"children\": [";
    for (int i = 0; i < 9; ++i) group += (i ? ", " : "") + Piece(i, "g");
    group += "]}";
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a load can read it.
    std::ofstream(root / "Prefabs" / "Group.json") << group;
    std::string level = "{\"id\": \"level\", \"children\": [";
    // Entry 2 becomes g2 at z = 8. The separator is wrapped in std::string because two C strings
    // cannot be joined with +.
    for (int i = 0; i < 50; ++i)
        level += std::string(i ? ", " : "") + "{\"template\": \"Prefabs/Group\", \"id\": \"g" +
                 std::to_string(i) + "\", \"transform\": {\"position\": [0, 0, " +
                 std::to_string(i * 4) +
                 "]}, \"components\": [{\"type\": \"Piece\", \"_anchor\": \"level\"}]}";
    level += "]}";
    std::ofstream(root / "Levels" / "Big.json") << level;
    return root;
}

void BM_InstantiateLevel(benchmark::State& state) {
    const fs::path root = WriteLevel();
    Engine::Application::SetAssetsRoot(root.string());
    Engine::RuntimeOptions options;
    options.fixedFrameTime = 1.0 / 60.0;
    Engine::Runtime runtime(options);
    auto level = Engine::Resources::Load<Engine::Prefab>("Levels/Big");
    if (!level) {
        state.SkipWithError("the level did not load");
        return;
    }
    double built = 0;
    for (auto _ : state) {
        Engine::GameObject* go = Engine::Instantiate(*level);
        benchmark::DoNotOptimize(go);
        // Clearing away the copy stays out of the measured time. The count is read before Destroy,
        // so it includes the copy just built.
        state.PauseTiming();
        built = static_cast<double>(runtime.objectCount());
        Engine::Object::Destroy(go);
        runtime.Tick();
        state.ResumeTiming();
    }
    state.counters["objects"] = built;
    fs::remove_all(root);
}
BENCHMARK(BM_InstantiateLevel)->Unit(benchmark::kMillisecond);

void BM_LoadLevelFile(benchmark::State& state) {
    const fs::path root = WriteLevel();
    Engine::Application::SetAssetsRoot(root.string());
    Engine::Runtime runtime;
    for (auto _ : state) {
        // Unloading first keeps a pass from being served the prefab loaded by the one before; its
        // own cost is part of the time.
        Engine::Resources::UnloadAll();
        benchmark::DoNotOptimize(Engine::Resources::Load<Engine::Prefab>("Levels/Big"));
    }
    fs::remove_all(root);
}
BENCHMARK(BM_LoadLevelFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
