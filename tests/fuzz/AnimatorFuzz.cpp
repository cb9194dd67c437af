// Animator controller files (states with their clips, transitions): a controller that an
// animator can play, every trigger it names fired and its clips stepped through, or nothing
// after a line (the animator keeps its pose).
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "PrefabFuzz.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"

DD_FUZZ_TARGET(Animator) {
    Fuzz::ScratchAssets assets;
    assets.Write("Animations/Fuzz.json", input);
    Fuzz::HeadlessEngine engine;
    auto controller = Engine::Resources::Load<Engine::AnimatorController>("Animations/Fuzz");
    if (!controller) return;
    const auto& states = controller->states();
    if (states.empty() || controller->defaultState() < 0 ||
        controller->defaultState() >= static_cast<int>(states.size()))
        std::abort();
    for (const auto& t : controller->transitions())
        if (t.to < 0 || t.to >= static_cast<int>(states.size()) ||
            t.from >= static_cast<int>(states.size()))
            std::abort();
    // The paths a clip may name: a child and a grandchild.
    Engine::GameObject* go = Engine::GameObject::Create("Animated");
    Engine::GameObject* child = Engine::GameObject::Create("Model", go->transform());
    Engine::GameObject::Create("Part", child->transform());
    auto* animator = go->AddComponent<Engine::Animator>();
    animator->SetController(controller);
    for (const auto& t : controller->transitions()) {
        animator->SetTrigger(t.trigger);
        animator->Step(0.37f);
        animator->Step(1e6f);
    }
    engine.runtime.RunFrames(2);
}
