// Subsystem state belongs to its runtime: a runtime standing in for another (or the next one
// after a reload of the whole engine) sees none of its renderers, canvases, tweens, sounds or
// input, and the first one finds its own again untouched.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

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
