// Plays an AnimatorController on its object: one state at a time, switched by triggers,
// its clip sampled every frame in Update.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/render/AnimatorController.h"

namespace Engine {

class Animator : public Script {
public:
    // A stable id for a trigger or state name (32-bit FNV-1a), so callers can keep
    // class-wide constants instead of strings.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    // Starts the controller's default state at once.
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Takes the transition that the trigger opens from the current state, restarting the
    // target state's clip. A trigger that no transition of the current state knows is
    // dropped (it is not kept for later).
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    // -1 without a controller.
    int currentState() const { return _state; }
    bool IsInState(std::string_view name) const;
    // Seconds since the current state began (scaled by the speeds).
    float stateTime() const { return _time; }

    // Advances the current state by `dt` and poses the bound transforms.
    void Step(float dt);

protected:
    void Awake() override;
    void Update() override;

private:
    // A posed transform and the clip's curves for it (the last of each kind wins, as when
    // they were applied one after another): its position and rotation go in one write.
    struct Binding {
        Ref<Transform> target;
        const AnimationClip::Curve* position = nullptr;
        const AnimationClip::Curve* rotation = nullptr;
        const AnimationClip::Curve* scale = nullptr;
    };
    void EnterState(int state);
    void Sample();

    AssetRef<AnimatorController> _controllerAsset;
    std::shared_ptr<AnimatorController> _controller;
    float _speed = 1.f;
    int _state = -1;
    float _time = 0.f;
    std::vector<Binding> _bindings;
    DD_FIELDS(Animator)
};

}  // namespace Engine
