// The vacbot phase's hot path. One physics step of a vacbot snaking over a dirty floor: its paint
// ray and brush stamp, its suction cast, the movement, and the trigger checks against a 20 x 20
// grid of money checkers, timed as the whole headless frame that holds the step. And the upload
// of the paint mask that a step changed: only the changed rectangle, against the whole mask.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "OffscreenWindow.h"
#include "engine/assets/Application.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/paint/Brush.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "game/objects/Level.h"
#include "game/model/VacbotModel.h"
#include "game/objects/DirtyFloor.h"
#include "game/objects/MoneyChecker.h"
#include "game/players/VacbotPlayer.h"

using namespace Engine;

namespace {

constexpr const char* kChecker = R"({
    "name": "Cell", "layer": 2,
    "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [0.5, 1, 0.5]},
        {"type": "MoneyChecker"}
    ]})";

void BM_VacbotStepOverDirtyFloor(benchmark::State& state) {
    RuntimeOptions o;
    o.headless = true;
    o.fixedFrameTime = 0.02;  // one physics step a frame
    o.physicsStep = 0.02;
    Runtime runtime(o);
    NullRenderer::Install();
    Application::SetAssetsRoot(DUSTDASH_SOURCE_ASSETS);

    DecodeContext context;
    context.file = "cell";
    auto cell = Prefab::FromJson(kChecker, "cell", context);
    if (!cell) {
        state.SkipWithError("the cell template does not load");
        return;
    }
    // As the game's scene has it: a dirty floor meets no collider, only the painter's ray.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(8, layer);
    GameObject* floorObject = GameObject::Create("Floor");
    floorObject->SetLayer(8);
    floorObject->transform()->SetPosition({0, 0.01f, 5});
    auto* renderer = floorObject->AddComponent<MeshRenderer>();
    renderer->SetMesh(Mesh::CreatePlane());
    renderer->SetSharedMaterial(std::make_shared<Material>("Lit"));
    floorObject->AddComponent<MeshCollider>()->SetIsTrigger(true);
    floorObject->AddComponent<PaintCanvas>();
    auto* floor = floorObject->AddComponent<Dustdash::DirtyFloor>();
    floor->SetTargetRenderer(renderer);
    floor->SetDirtMaterial(std::make_shared<Material>("Lit"));
    floor->SetCheckerTemplate(PrefabRef<Dustdash::MoneyChecker>(std::move(cell)));
    const int n = static_cast<int>(state.range(0));
    floor->SetGrid(n, n, n > 0 ? 10.f / n : 0.f);
    floor->Init();

    auto* level = GameObject::Create("Level")->AddComponent<Dustdash::Level>();
    GameObject* go = GameObject::Create("Vacbot");
    go->SetLayer(7);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* box = go->AddComponent<BoxCollider>();
    GameObject* model = GameObject::Create("Model", go->transform());
    auto* vacbot = go->AddComponent<Dustdash::VacbotPlayer>();
    vacbot->SetBody(body);
    vacbot->SetRotationTransform(model->transform());
    vacbot->SetCollider(box);
    vacbot->SetScaleTransform(model->transform());
    Dustdash::VacbotModel power(100);
    vacbot->Init(*level);
    vacbot->Bind(power);
    vacbot->StartMovement();
    body->SetPosition({0, 0.2f, 0.5f});
    runtime.RunFrames(2);

    int step = 0;
    for (auto _ : state) {
        // Snake across the floor: a drag each step, as a finger would.
        level->onDragSubject.OnNext({std::sin(step * 0.15f) * 40.f, 0.f});
        runtime.RunFrames(1);
        if (++step % 110 == 0) {  // the far edge: back to the start, every cell unpaid again
            state.PauseTiming();
            body->SetPosition({0, 0.2f, 0.5f});
            for (const auto& c : floor->checkers()) c->Init(10);
            runtime.RunFrames(1);
            state.ResumeTiming();
        }
    }
    state.counters["cells"] = static_cast<double>(floor->checkers().size());
    state.SetLabel(std::to_string(n) + " x " + std::to_string(n) + " cells");
}
BENCHMARK(BM_VacbotStepOverDirtyFloor)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// One step's painting sent to the GPU: the stamp, then the upload of what it changed (or, with
// whole = 1, of the whole mask). The driver copies the texels in the upload call; nothing draws
// with the mask here, so there is nothing else to wait for.
void BM_MaskUpload(benchmark::State& state) {
    Window window;
    if (!OpenOffscreenWindow(window, state)) return;
    std::string error;
    {
        RuntimeOptions o;
        o.fixedFrameTime = 0.02;
        Runtime runtime(o);
        if (!GLRenderer::Install(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        constexpr int kMask = 512;
        const bool whole = state.range(0) != 0;
        // As the paint canvas makes it: no mipmaps, clamped.
        Texture mask(kMask, kMask, Color(0.f), TextureFormat::Alpha8);
        mask.SetMipmaps(false);
        mask.SetWrapMode(TextureWrapMode::Clamp);
        GpuTexture::Bind(mask);
        const Brush brush(0.12f, Color(1.f), 0.85f);  // the brush at half power
        double bytes = 0, steps = 0;
        float t = 0;
        for (auto _ : state) {
            // 6 units a second over a 10-unit floor, one 0.02 s step.
            t += 0.02f;
            const float u = 0.5f + 0.4f * std::sin(t * 0.6f), v = std::fmod(t * 0.6f, 1.f);
            const PaintRect r = brush.Stamp(mask.data(), kMask, kMask, {u, v});
            mask.MarkDirtyRegion(r.x, r.y, r.width, r.height);
            if (whole) mask.Apply();
            const auto& d = mask.dirtyRegion();
            bytes += static_cast<double>(d.width) * d.height;
            steps += 1;
            GpuTexture::Bind(mask);
        }
        glFinish();
        state.counters["bytes_per_step"] = bytes / steps;
        state.counters["mask_bytes"] = static_cast<double>(kMask) * kMask;
        state.SetLabel(whole ? "whole mask" : "changed rectangle");
    }
    window.Close();
}
BENCHMARK(BM_MaskUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
