// State switching and per-frame sampling of the animator.
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

// Plays the clip of the controller's current state on the object and its descendants. Entering a
// state resolves the curve paths to transforms once and keeps them as bindings; each update then
// advances the clock and writes the sampled values through them. A negative `_state` means that no
// state is entered, and stepping does nothing. Bindings point at curves inside the clip, so they
// are rebuilt on every state change, and no curve may be added to a clip while it plays.
DD_COMPONENT(Animator) {
    f.Field("controller", &Animator::_controllerAsset);
    f.Field("speed", &Animator::_speed);
}

namespace {

// "Body/Lid" below `root`; the root itself for "".
Transform* FindPath(Transform* root, std::string_view path) {
    Transform* t = root;
    while (t && !path.empty()) {
        const size_t slash = path.find('/');
        // "Body/Lid" looks up "Body", then "Lid" below it. A step that is not found ends the walk
        // with null.
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t;
}

}  // namespace

void Animator::Awake() {
    // A controller already set from code wins over the asset, and a state already entered is not
    // restarted.
    if (!_controller && _controllerAsset) _controller = _controllerAsset.shared();
    if (_controller && _state < 0) EnterState(_controller->defaultState());
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _state = -1;
    _bindings.clear();
    if (_controller) EnterState(_controller->defaultState());
}

void Animator::SetTrigger(int id) {
    if (!_controller) return;
    if (_state < 0) EnterState(_controller->defaultState());
    // A negative answer means the trigger leads nowhere from this state, and the current clip
    // plays on undisturbed.
    const int next = _controller->NextState(_state, id);
    if (next >= 0) EnterState(next);
}

bool Animator::IsInState(std::string_view name) const {
    return _controller && _state >= 0 &&
           _controller->states()[_state].nameHash == StringToHash(name);
}

void Animator::EnterState(int state) {
    _state = state;
    _time = 0.f;
    _bindings.clear();
    const auto& clip = _controller->states()[state].clip;
    if (clip) {
        for (const auto& curve : clip->curves()) {
            Transform* target = FindPath(transform(), curve.path);
            if (!target) {
                Log::Warning("Animator on '{}': no child '{}' for clip '{}'", gameObject()->name(),
                             curve.path, clip->name());
                continue;
            }
            // Curves for the same transform share one binding, so Sample can write position and
            // rotation in a single call. If two curves drive the same property, the later one
            // wins.
            auto it = std::find_if(_bindings.begin(), _bindings.end(),
                                   [target](const Binding& b) { return b.target.get() == target; });
            if (it == _bindings.end()) it = _bindings.insert(_bindings.end(), Binding{target});
            switch (curve.property) {
                case AnimatedProperty::LocalPosition:
                    it->position = &curve;
                    break;
                case AnimatedProperty::LocalRotation:
                    it->rotation = &curve;
                    break;
                case AnimatedProperty::LocalScale:
                    it->scale = &curve;
                    break;
            }
        }
    }
    // Shows the pose at time 0 at once, without waiting for the next update.
    Sample();
}

void Animator::Update() {
    Step(Time::deltaTime());
}

void Animator::Step(float dt) {
    if (!_controller || _state < 0) return;
    const auto& clip = _controller->states()[_state].clip;
    // A finished one-shot clip already holds its end pose; leave the transforms to others.
    const bool finished = !clip || (!clip->loop() && _time >= clip->length());
    // `finished` was judged before this advance, so the step that crosses the end still samples.
    // With length 1, a step from 0.95 to 1.05 writes the pose at 1, and the next one writes
    // nothing.
    _time += dt * _speed * _controller->states()[_state].speed;
    if (!finished) Sample();
}

void Animator::Sample() {
    const auto& clip = _controller->states()[_state].clip;
    if (!clip) return;
    const float t = clip->LocalTime(_time);
    for (const auto& b : _bindings) {
        Transform* target = b.target.get();
        if (!target) continue;
        if (b.scale) target->SetLocalScale(b.scale->VectorAt(t));
        if (b.position && b.rotation)
            target->SetLocalPositionAndRotation(b.position->VectorAt(t), b.rotation->RotationAt(t));
        else if (b.position)
            target->SetLocalPosition(b.position->VectorAt(t));
        else if (b.rotation)
            target->SetLocalRotation(b.rotation->RotationAt(t));
    }
}

}  // namespace Engine
