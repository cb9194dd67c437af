// Screen UI and tweens per frame: tweens advancing, a held touch raycast through a full
// canvas (as it is, and with an image switched on or off every frame, so that the canvas
// walks its tree again for the drawing order), and the money counter's layout rebuild after
// a text change.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

RuntimeOptions Options() {
    RuntimeOptions o;
    o.fixedFrameTime = 1.0 / 60.0;
    o.headless = true;
    return o;
}

Canvas* MakeCanvas() {
    Screen::SetSize(1080, 1920);
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasScaler>();
    go->AddComponent<GraphicRaycaster>();
    return go->AddComponent<Canvas>();
}

RectTransform* Child(Transform* parent, Vector2 position, Vector2 size) {
    auto* rt = GameObject::Create("Element", parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// One frame with N tweens running (the whole frame, so the runtime's own cost is in it).
void BM_TweensFrame(benchmark::State& state) {
    Runtime runtime(Options());
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    for (float& v : values)
        Tween::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1.f, 1e6f);
    for (auto _ : state) runtime.Tick();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensFrame)->Arg(0)->Arg(100)->Arg(1000);

// One frame of a held, moving touch over a canvas of N images (raycast, enter/exit, drag);
// with `toggle`, one image goes on or off every frame, as a popup does.
void PointerFrame(benchmark::State& state, bool toggle) {
    Runtime runtime(Options());
    Canvas* canvas = MakeCanvas();
    GameObject* popup = nullptr;
    for (int i = 0; i < state.range(0); ++i)
        popup = Child(canvas->transform(), {(i % 8) * 120.f - 420.f, (i / 8) * 120.f - 600.f},
                      {100, 100})
                    ->gameObject();
    for (Transform* child : canvas->transform()->children())
        child->gameObject()->AddComponent<Image>();
    PlatformEvents::Push({PointerInput::Kind::Down, PointerInput::Source::Touch, 1, 500, 900});
    runtime.Tick();
    float x = 500;
    for (auto _ : state) {
        x = x > 900 ? 100 : x + 3;
        if (toggle && popup) popup->SetActive(!popup->activeSelf());
        PlatformEvents::Push({PointerInput::Kind::Move, PointerInput::Source::Touch, 1, x, 900});
        runtime.Tick();
    }
}
void BM_PointerFrame(benchmark::State& state) {
    PointerFrame(state, false);
}
void BM_PointerFrameWithAPopupSwitched(benchmark::State& state) {
    PointerFrame(state, true);
}
BENCHMARK(BM_PointerFrame)->Arg(10)->Arg(60);
BENCHMARK(BM_PointerFrameWithAPopupSwitched)->Arg(10)->Arg(60);

// The counter's rebuild after its amount changed: icon and text in a fitted row.
void BM_CounterRebuild(benchmark::State& state) {
    Runtime runtime(Options());
    Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);
    Canvas* canvas = MakeCanvas();
    RectTransform* counter = Child(canvas->transform(), {0, 800}, {10, 80});
    counter->gameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(8);
    counter->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    Child(counter->transform(), {0, 0}, {60, 60})->gameObject()->AddComponent<Image>();
    Text* text = Child(counter->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Text>();
    int money = 0;
    for (auto _ : state) {
        text->SetText(std::to_string(money += 37));
        LayoutRebuilder::ForceRebuildLayoutImmediate(counter);
        benchmark::DoNotOptimize(counter->rect().width);
    }
}
BENCHMARK(BM_CounterRebuild);

}  // namespace

BENCHMARK_MAIN();
