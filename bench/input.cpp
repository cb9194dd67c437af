// Input and audio costs per frame: a frame with the game's touch map enabled and a finger
// dragging (against an empty frame), building the map from its text, and decoding a clip.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputActionAsset.h"
#include "engine/platform/PlatformEvents.h"

namespace {

// Each binding finds its action by the name in its "action" field, and BM_DragFrame looks up
// "Drag" by the same text, so a rename has to be made in all three places.
constexpr const char* kGameMap = R"({"name": "GameInputAction", "maps": [{"name": "Player",
  "id": "39f319e1-814f-42fc-a871-a5c69e877670",
  "actions": [
    {"name": "Drag", "type": "Value", "id": "7d6cd137-74c8-42cc-83a3-92538b590d6f",
     "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true},
    {"name": "TouchStart", "type": "Value", "id": "396b20b7-3b2b-40f0-9088-d3c0d0ea1430",
     "expectedControlType": "Vector2", "processors": "", "interactions": "", "initialStateCheck": true}],
  "bindings": [
    {"name": "", "id": "aeac1376-e0e5-485f-9d75-4b7389d5c067", "path": "<Touchscreen>/primaryTouch/delta",
     "interactions": "", "processors": "", "groups": "", "action": "Drag", "isComposite": false, "isPartOfComposite": false},
    {"name": "", "id": "d8c2b603-6371-42c3-9685-a0ddf567255f", "path": "<Touchscreen>/primaryTouch/startPosition",
     "interactions": "Press", "processors": "", "groups": "", "action": "TouchStart", "isComposite": false, "isPartOfComposite": false}]}],
  "controlSchemes": []})";

// The fixed step makes a tick stand for 1/60 s of game time however fast the benchmark loop spins.
Engine::RuntimeOptions Headless() {
    Engine::RuntimeOptions o;
    o.fixedFrameTime = 1.0 / 60.0;
    return o;
}

// Only queues the event; the next Tick has to run for the game to see it. The y matches the
// initial press in BM_DragFrame, so the drag is purely horizontal.
void Move(float x) {
    Engine::PointerInput e;
    e.kind = Engine::PointerInput::Kind::Move;
    e.x = x;
    e.y = 300;
    Engine::PlatformEvents::Push(e);
}

// An empty headless frame: the baseline the input frames are read against.
void BM_EmptyFrame(benchmark::State& state) {
    // Built before the loop, so starting the runtime is not part of the frame's time.
    Engine::Runtime runtime(Headless());
    for (auto _ : state) runtime.Tick();
}
BENCHMARK(BM_EmptyFrame);

// A frame in which the finger moved: touchscreen update, both actions evaluated, the drag
// callback called, and eight silent sources playing on the null device.
void BM_DragFrame(benchmark::State& state) {
    Engine::Runtime runtime(Headless());
    std::string error;
    auto asset = Engine::InputActionAsset::FromJson(kGameMap, error);
    float sum = 0;
    // The callback holds a reference to sum, which is declared before the asset and so outlives
    // it. The sum gives the callback real work to do.
    asset->FindAction("Drag")->performed().Add([&](const Engine::InputAction::CallbackContext& c) {
        sum += c.ReadValue<Engine::Vector2>().x;
    });
    asset->Enable();
    // 22050 zero samples on one channel at 22050 Hz are one second of silence. The sources loop
    // it, so they keep playing however many frames the benchmark runs.
    auto clip = Engine::AudioClip::FromSamples(std::vector<int16_t>(22050), 1, 22050, "Tone");
    for (int i = 0; i < 8; ++i) {
        auto* source = Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play();
    }
    // The touch starts at (100, 300) and gets an untimed frame of its own, so the timed frames
    // hold only moves.
    Engine::PointerInput down;
    down.x = 100;
    down.y = 300;
    Engine::PlatformEvents::Push(down);
    runtime.Tick();
    float x = 100;
    for (auto _ : state) {
        // The position changes in every frame, so the drag never rests: 103, 106 and so on to 400,
        // then 403, since 400 is not above the limit, and then a jump back to 100.
        x = x > 400 ? 100 : x + 3;
        Move(x);
        runtime.Tick();
    }
    // Keeps the compiler from dropping the sum as unused.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DragFrame);

// Each pass parses the text afresh and also destroys the resulting asset, so both are in the time.
void BM_ParseGameMap(benchmark::State& state) {
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(Engine::InputActionAsset::FromJson(kGameMap, error));
}
BENCHMARK(BM_ParseGameMap);

// Argument 0 decodes the WAV clip and 1 the Ogg one. The file is read into memory before the loop,
// so disk access is not timed.
void BM_DecodeClip(benchmark::State& state) {
    const char* file = state.range(0) ? DUSTDASH_SOURCE_ASSETS "/Sounds/Loop.ogg"
                                      : DUSTDASH_SOURCE_ASSETS "/Sounds/Coin.wav";
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::string error;
    for (auto _ : state) {
        // The clip is released at the end of each pass, so the time covers freeing the samples as
        // well as decoding them.
        auto clip = state.range(0) ? Engine::AudioClip::FromOgg(data, "Loop", error)
                                   : Engine::AudioClip::FromWav(data, "Coin", error);
        benchmark::DoNotOptimize(clip);
    }
    state.SetLabel(state.range(0) ? "Loop.ogg, 2 s" : "Coin.wav, 0.3 s");
}
BENCHMARK(BM_DecodeClip)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
