// Frame cost of a level-like scene (about 500 objects) at 540 x 960: the GLES renderer on
// whatever GL there is (Mesa's software rasteriser here), and the headless null renderer.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

#include "OffscreenWindow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"

using namespace Engine;

namespace {

// A runway with floors, gates and rows of pickups and props on both sides, as a level has.
void BuildLevel(int objects) {
    auto* cam = GameObject::Create("camera");
    cam->transform()->SetPosition({0, 9, -10});
    cam->transform()->SetRotation(Math::Euler(32, 0, 0));
    cam->AddComponent<Camera>()->SetFieldOfView(55);
    auto* sun = GameObject::Create("sun");
    sun->transform()->SetRotation(Math::Euler(50, -35, 0));
    sun->AddComponent<Light>();

    const std::shared_ptr<Mesh> meshes[] = {Mesh::CreateCube(), Mesh::CreateSphere(),
                                            Mesh::CreateCylinder(), Mesh::CreateCapsule()};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 12; ++i) {
        auto m = std::make_shared<Material>("Lit");
        m->SetColor(Color(0.3f + 0.05f * i, 0.9f - 0.05f * i, 0.5f + 0.03f * (i % 5), 1));
        materials.push_back(m);
    }
    auto floor = GameObject::Create("floor");
    floor->transform()->SetLocalScale({1.f, 1.f, 12.f});
    floor->transform()->SetPosition({0, 0, 50});
    auto* fr = floor->AddComponent<MeshRenderer>();
    fr->SetMesh(Mesh::CreatePlane());
    fr->SetSharedMaterial(materials[0]);
    for (int i = 0; i < objects - 1; ++i) {
        auto* go = GameObject::Create("prop");
        const float z = static_cast<float>(i / 5) * 1.2f;
        go->transform()->SetPosition({static_cast<float>(i % 5) - 2.f, 0.4f, z});
        go->transform()->SetLocalScale(Vector3(0.5f));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(meshes[i % 4]);
        r->SetSharedMaterial(materials[static_cast<size_t>(i % 12)]);
    }
}

RuntimeOptions Options() {
    RuntimeOptions o;
    o.fixedFrameTime = 1.0 / 60.0;
    o.headless = false;
    return o;
}

void BM_GLFrame(benchmark::State& state) {
    Window window;
    if (!OpenOffscreenWindow(window, state)) return;
    std::string error;
    {
        Runtime runtime(Options());
        if (!GLRenderer::Install(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        BuildLevel(static_cast<int>(state.range(0)));
        runtime.Tick();
        uint8_t px[4];
        for (auto _ : state) {
            runtime.Tick();
            // Wait for the rasteriser, so the time is the whole frame's.
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            window.Present();
        }
        const RenderStats& s = GLRenderer::instance()->stats();
        state.counters["draws"] = s.drawCalls;
        state.counters["shadowDraws"] = s.shadowDrawCalls;
        state.counters["visible"] = s.visibleRenderers;
        state.counters["triangles"] = s.triangles;
        state.counters["materialSwitches"] = s.materialSwitches;
    }
    window.Close();
}
BENCHMARK(BM_GLFrame)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NullFrame(benchmark::State& state) {
    RuntimeOptions o = Options();
    o.headless = true;
    Runtime runtime(o);
    NullRenderer::Install();
    BuildLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) runtime.Tick();
    state.counters["visible"] = NullRenderer::instance()->stats().visibleRenderers;
}
BENCHMARK(BM_NullFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
