// Cost of the physics in a level-like world: about 200 static colliders (floors, walls,
// props), 100 trigger cells on the floors and 3 dynamic bodies, one of them steered by
// position writes every step as the game's movement does; and the cost of single casts.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Callgrind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactReporter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

std::shared_ptr<Mesh> Grid(int cells, float size) {
    auto m = std::make_shared<Mesh>();
    const float step = size / static_cast<float>(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            m->vertices.push_back({-size / 2 + step * static_cast<float>(x), 0,
                                   -size / 2 + step * static_cast<float>(z)});
            m->uv.push_back({static_cast<float>(x) / static_cast<float>(cells),
                             static_cast<float>(z) / static_cast<float>(cells)});
        }
    const auto at = [cells](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            m->triangles.insert(m->triangles.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z),
                                                     at(x, z), at(x, z + 1), at(x + 1, z + 1)});
    return m;
}

struct Level {
    std::unique_ptr<Runtime> runtime;
    Rigidbody* runner = nullptr;

    Level() {
        RuntimeOptions o;
        o.fixedFrameTime = 0.02;
        runtime = std::make_unique<Runtime>(o);
        // A 200 m track: 10 painted floors (mesh), side walls and props: 200 static colliders.
        for (int i = 0; i < 10; ++i) {
            auto* floor = GameObject::Create("Floor");
            floor->transform()->SetPosition({0, 0, 20.f * static_cast<float>(i)});
            floor->SetLayer(8);
            floor->AddComponent<MeshCollider>()->SetSharedMesh(Grid(16, 20.f));
        }
        for (int i = 0; i < 190; ++i) {
            auto* prop = GameObject::Create("Prop");
            const float side = (i % 2) ? 6.f : -6.f;
            prop->transform()->SetPosition({side, 0.5f, static_cast<float>(i)});
            prop->AddComponent<BoxCollider>()->SetSize({1, 1, 0.8f});
        }
        // 100 trigger cells on the floors, as the money grids lay them out.
        for (int i = 0; i < 100; ++i) {
            auto* cell = GameObject::Create("Cell");
            cell->transform()->SetPosition(
                {static_cast<float>(i % 5) * 2.f - 4.f, 0.25f, static_cast<float>(i / 5) * 2.f});
            auto* box = cell->AddComponent<BoxCollider>();
            box->SetSize({2, 0.5f, 2});
            box->SetIsTrigger(true);
        }
        // Three dynamic bodies: the steered runner and two balls rolling about.
        for (int i = 0; i < 3; ++i) {
            auto* ball = GameObject::Create("Body");
            ball->transform()->SetPosition({static_cast<float>(i) - 1.f, 0.5f, 1.f});
            ball->AddComponent<SphereCollider>();
            auto* body = ball->AddComponent<Rigidbody>();
            if (i == 0)
                runner = body;
            else
                body->SetVelocity({0.5f, 0, 2.f});
        }
        runtime->RunFrames(10);
    }
};

void BM_StepLevel(benchmark::State& state) {
    Level level;
    PhysicsWorld* world = PhysicsWorld::Get();
    float z = 1.f;
    for (auto _ : state) {
        z = z > 38.f ? 1.f : z + 0.1f;  // across the trigger cells and back
        level.runner->SetPosition({0, 0.5f, z});
        world->Step();
    }
    state.counters["colliders"] = static_cast<double>(world->colliderCount());
    state.counters["touching"] = static_cast<double>(world->contacts().touchingCount());
}
BENCHMARK(BM_StepLevel)->Unit(benchmark::kMicrosecond);

void BM_RaycastDownOnFloor(benchmark::State& state) {
    Level level;
    Physics::SetAutoSyncTransforms(state.range(0) != 0);
    RaycastHit hit;
    float z = 0.f;
    for (auto _ : state) {
        z = z > 190.f ? 0.f : z + 0.37f;
        benchmark::DoNotOptimize(Physics::Raycast({1.3f, 2.f, z}, {0, -1, 0}, hit, 10.f, 1 << 8));
    }
}
BENCHMARK(BM_RaycastDownOnFloor)->Arg(1)->Arg(0)->ArgName("autoSync")->Unit(benchmark::kNanosecond);

void BM_RaycastAlongTrack(benchmark::State& state) {
    Level level;
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast({0, 0.6f, 0}, {0, 0, 1}, hit, 200.f));
}
BENCHMARK(BM_RaycastAlongTrack)->Unit(benchmark::kNanosecond);

void BM_SphereCast(benchmark::State& state) {
    Level level;
    RaycastHit hit;
    float z = 0.f;
    for (auto _ : state) {
        z = z > 190.f ? 0.f : z + 0.37f;
        benchmark::DoNotOptimize(Physics::SphereCast({1.3f, 2.f, z}, 0.5f, {0, -1, 0}, hit, 10.f));
    }
}
BENCHMARK(BM_SphereCast)->Unit(benchmark::kNanosecond);

// The level's step with this many props resting beside the track: dynamic boxes on a ground
// plate, left until they sleep. What they add over the bare level is the cost of rest. Under
// `valgrind --tool=callgrind --collect-atstart=no` only the timed steps are counted (the
// settling is not), so instructions per step are the count over the calls of Step.
void BM_StepLevelWithRestingProps(benchmark::State& state) {
    Level level;
    PhysicsWorld* world = PhysicsWorld::Get();
    const int props = static_cast<int>(state.range(0));
    auto* ground = GameObject::Create("Yard");
    ground->transform()->SetPosition({40.f, -0.5f, 100.f});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 200});
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < props; ++i) {
        auto* prop = GameObject::Create("Crate");
        prop->transform()->SetPosition(
            {15.f + static_cast<float>(i % 40) * 1.2f, 0.5f, static_cast<float>(i / 40) * 1.2f});
        prop->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        crates.push_back(prop->AddComponent<Rigidbody>());
    }
    for (int i = 0; i < 300; ++i) world->Step();  // settle and fall asleep
    float z = 1.f;
    BENCH_COLLECT();
    for (auto _ : state) {
        z = z > 38.f ? 1.f : z + 0.1f;
        level.runner->SetPosition({0, 0.5f, z});
        world->Step();
    }
    BENCH_COLLECT();
    state.counters["props"] = props;
    state.counters["asleep"] = static_cast<double>(
        std::count_if(crates.begin(), crates.end(), [](Rigidbody* b) { return b->IsSleeping(); }));
}
BENCHMARK(BM_StepLevelWithRestingProps)->Arg(0)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
