// Subsystem state belongs to its runtime: a runtime standing in for another (or the next one
// after a reload of the whole engine) sees none of its renderers, canvases, tweens, sounds or
// input, and the first one finds its own again untouched; runtimes stepped in turn each run
// as they would alone.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

using namespace Engine;

namespace {

RuntimeOptions Headless() {
    RuntimeOptions o;
    o.fixedFrameTime = 1.0 / 60.0;
    return o;
}

// One of everything that registers with a subsystem.
void Populate(float& tweened) {
    GameObject* go = GameObject::Create("thing");
    go->AddComponent<MeshRenderer>()->SetMesh(Mesh::CreateCube());
    go->AddComponent<Camera>();
    go->AddComponent<Light>();
    go->AddComponent<AudioSource>();
    GameObject::Create("ui")->AddComponent<Canvas>();
    Tween::To<float>([&tweened] { return tweened; }, [&tweened](const float& v) { tweened = v; },
                     1.f, 10.f);
    InputSystem::SetTouchSimulation(true);
}

void ExpectEmpty() {
    EXPECT_TRUE(RenderWorld::renderers().empty());
    EXPECT_TRUE(RenderWorld::cameras().empty());
    EXPECT_TRUE(RenderWorld::lights().empty());
    EXPECT_TRUE(UISystem::canvases().empty());
    EXPECT_EQ(TweenManager::activeCount(), 0);
    EXPECT_FALSE(InputSystem::touchSimulation());
    EXPECT_FALSE(AudioSystem::installed());
}

}  // namespace

TEST(RuntimeSystems, ASecondRuntimeSharesNothingWithTheFirst) {
    Runtime first(Headless());
    float firstValue = 0;
    Populate(firstValue);
    first.RunFrames(2);
    const float before = firstValue;
    ASSERT_GT(before, 0.f);
    ASSERT_EQ(TweenManager::activeCount(), 1);
    {
        Runtime second(Headless());
        ExpectEmpty();
        float secondValue = 0;
        Populate(secondValue);
        second.RunFrames(3);
        EXPECT_EQ(RenderWorld::renderers().size(), 1u);
        EXPECT_EQ(UISystem::canvases().size(), 1u);
        EXPECT_EQ(firstValue, before);  // the first runtime's tween did not move
    }
    // The first runtime is current again with everything it had.
    EXPECT_EQ(Runtime::Get(), &first);
    EXPECT_EQ(RenderWorld::renderers().size(), 1u);
    EXPECT_EQ(RenderWorld::cameras().size(), 1u);
    EXPECT_EQ(UISystem::canvases().size(), 1u);
    EXPECT_EQ(TweenManager::activeCount(), 1);
    EXPECT_TRUE(InputSystem::touchSimulation());
    first.RunFrames(1);
    EXPECT_GT(firstValue, before);
}

TEST(RuntimeSystems, TheNextRuntimeStartsFromNothing) {
    {
        Runtime first(Headless());
        float value = 0;
        Populate(value);
        first.RunFrames(2);
    }
    EXPECT_EQ(Runtime::Get(), nullptr);
    Runtime next(Headless());
    ExpectEmpty();
}

namespace {

// What a frame of one runtime shows of the state each runtime keeps: its clocks, its random
// numbers, a ball falling in its physics world, a tween, the touch its own script plays, and
// where its camera brain puts the camera.
class FrameTrace : public Script {
public:
    std::vector<std::string>* out = nullptr;
    Ref<Rigidbody> ball;
    Ref<Transform> camera;
    float tweened = 0;

protected:
    void Update() override {
        const TouchControl& touch = Touchscreen::current()->primaryTouch();
        out->push_back(
            fmt::format("frame {} t {:.4f} fixed {:.4f} n {} ball {:.4f} tween {:.3f} "
                        "touch {} {:.0f} camera {:.2f}",
                        Time::frameCount(), Time::time(), Time::fixedTime(), Random::Range(0, 1000),
                        ball->position().y, tweened, touch.isPressed(), touch.position().x,
                        camera->position().x));
    }
};

// The same little world in whichever runtime is current; `variant` makes each one differ.
void BuildWorld(int variant, std::vector<std::string>& trace) {
    Random::InitState(static_cast<uint64_t>(11 + variant));
    GameObject* floor = GameObject::Create("floor");
    floor->AddComponent<BoxCollider>()->SetSize({20.f, 1.f, 20.f});
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0.f, 3.f + 2.f * static_cast<float>(variant), 0.f});
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();

    GameObject* cam = GameObject::Create("camera");
    cam->AddComponent<Camera>();
    cam->AddComponent<CameraBrain>()->SetBlendTime(0.f);
    for (int i = 0; i < 2; ++i) {
        GameObject* v = GameObject::Create("vcam");
        v->transform()->SetPosition({static_cast<float>(variant * 10 + i), 2.f, -5.f});
        v->AddComponent<VirtualCamera>();
        if (i == 1) v->SetActive(false);
    }

    auto* recorder = GameObject::Create("trace")->AddComponent<FrameTrace>();
    recorder->out = &trace;
    recorder->ball = body;
    recorder->camera = cam->transform();
    Ref<FrameTrace> self(recorder);
    Tween::To<float>([self] { return self ? self->tweened : 0.f; },
                     [self](const float& v) {
                         if (self) self->tweened = v;
                     },
                     10.f * static_cast<float>(variant + 1), 1.f);

    InputScript touches;
    const float x = 100.f + 150.f * static_cast<float>(variant);
    touches.Add({0.1, PointerInput::Kind::Down, 0, x, 100.f});
    touches.Add({0.4, PointerInput::Kind::Move, 0, x + 40.f, 100.f});
    touches.Add({0.8, PointerInput::Kind::Up, 0, x + 40.f, 100.f});
    InputScriptPlayer::Play(std::move(touches));
}

constexpr int kTraceFrames = 75;

std::vector<std::string> RunAlone(int variant) {
    std::vector<std::string> trace;
    Runtime runtime(Headless());
    BuildWorld(variant, trace);
    runtime.RunFrames(kTraceFrames);
    return trace;
}

}  // namespace

TEST(RuntimeSystems, RuntimesSteppedInTurnEachRunAsTheyWouldAlone) {
    const std::vector<std::string> aloneA = RunAlone(0), aloneB = RunAlone(1);
    ASSERT_EQ(aloneA.size(), static_cast<size_t>(kTraceFrames));
    ASSERT_NE(aloneA, aloneB);

    std::vector<std::string> traceA, traceB;
    auto a = std::make_unique<Runtime>(Headless());
    BuildWorld(0, traceA);
    auto b = std::make_unique<Runtime>(Headless());
    BuildWorld(1, traceB);
    for (int frame = 0; frame < kTraceFrames; ++frame) {
        a->Tick();
        b->Tick();
    }
    EXPECT_EQ(traceA, aloneA);
    EXPECT_EQ(traceB, aloneB);

    // Between frames a scope picks the runtime that static calls reach; the newest is current.
    EXPECT_EQ(Runtime::Get(), b.get());
    {
        Runtime::Scope scope(*a);
        EXPECT_EQ(Time::frameCount(), static_cast<uint64_t>(kTraceFrames));
        EXPECT_EQ(Runtime::Get(), a.get());
    }
    EXPECT_EQ(Runtime::Get(), b.get());
    // The older one may end first: the newer stays current and runs on untouched.
    a.reset();
    EXPECT_EQ(Runtime::Get(), b.get());
    b->Tick();
    EXPECT_EQ(traceB.size(), static_cast<size_t>(kTraceFrames + 1));
    b.reset();
    EXPECT_EQ(Runtime::Get(), nullptr);
}
