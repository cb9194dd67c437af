// Recording the physics steps' poses and working out where each interpolated object is drawn.
#include "engine/render/PoseInterpolator.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

DD_COMPONENT(PoseInterpolator) {}

// The interpolated objects of one runtime, brought up to date once a frame after the game's
// late updates (so every move of the frame is in) and before the cameras place themselves.
struct PoseInterpolation : RuntimeSystem {
    // After the LateUpdates and their streams, before the camera brain (1000).
    static constexpr int kHookOrder = 900;

    explicit PoseInterpolation(Runtime& runtime) : _runtime(runtime) {
        runtime.AddHook(Phase::LateUpdate, kHookOrder, [this] { Update(); });
    }

    void Add(PoseInterpolator* p) {
        if (p->_slot >= 0) return;
        p->_slot = static_cast<int>(_tracked.size());
        p->_seen = false;
        p->_moving = false;
        _tracked.push_back(p);
    }
    void Remove(PoseInterpolator* p) {
        const int slot = p->_slot;
        if (slot < 0 || static_cast<size_t>(slot) >= _tracked.size() ||
            _tracked[static_cast<size_t>(slot)] != p)
            return;
        _tracked[static_cast<size_t>(slot)] = _tracked.back();
        _tracked[static_cast<size_t>(slot)]->_slot = slot;
        _tracked.pop_back();
        p->_slot = -1;
        p->_moving = false;
    }

    void Update() {
        const uint64_t steps = _runtime.fixedStepCount();
        const bool stepped = steps != _steps;
        _steps = steps;
        const float step = Time::fixedDeltaTime();
        const float along =
            step > 0.f ? std::clamp(static_cast<float>(_runtime.accumulator() / step), 0.f, 1.f)
                       : 1.f;
        for (PoseInterpolator* p : _tracked) Track(*p, stepped, along, enabled);
        // Then the renderers, each once: a subtree of a moving object goes with it, except
        // where an interpolated object of its own within it takes over.
        for (PoseInterpolator* p : _tracked)
            if (p->_moving) Mark(*p->transform(), p->_correction, true);
    }

    static void Track(PoseInterpolator& p, bool stepped, float along, bool enabled) {
        const Transform* t = p.transform();
        const Vector3 position = t->position();
        const Quaternion rotation = t->rotation();
        if (!p._seen || !enabled) {
            p._seen = enabled;
            p._fromPosition = p._toPosition = position;
            p._fromRotation = p._toRotation = rotation;
        } else if (stepped) {
            // A step ran since the last frame: the pose now is where it left the object.
            p._fromPosition = p._toPosition;
            p._fromRotation = p._toRotation;
            p._toPosition = position;
            p._toRotation = rotation;
        } else if (position != p._toPosition || rotation != p._toRotation) {
            // Moved between steps (placed, teleported): drawn where it is, from now on.
            p._fromPosition = p._toPosition = position;
            p._fromRotation = p._toRotation = rotation;
        }
        p._moving = p._fromPosition != p._toPosition || p._fromRotation != p._toRotation;
        if (!p._moving) {
            p._drawnPosition = position;
            return;
        }
        p._drawnPosition = Math::Lerp(p._fromPosition, p._toPosition, along);
        const Quaternion drawn = Math::Slerp(p._fromRotation, p._toRotation, along);
        p._correction = glm::translate(Matrix4(1.f), p._drawnPosition) *
                        glm::mat4_cast(drawn * glm::conjugate(rotation)) *
                        glm::translate(Matrix4(1.f), -position);
    }

    static void Mark(Transform& t, const Matrix4& correction, bool root) {
        GameObject* go = t.gameObject();
        if (!root && go->GetComponent<PoseInterpolator>()) return;  // interpolated on its own
        for (const auto& c : go->components())
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                r->_renderMatrix = correction * t.localToWorldMatrix();
                r->_renderMatrixFrame = Time::frameCount();
            }
        for (Transform* child : t.children()) Mark(*child, correction, false);
    }

    Runtime& _runtime;
    std::vector<PoseInterpolator*> _tracked;
    uint64_t _steps = 0;

public:
    bool enabled = true;
};

void PoseInterpolator::OnEnable() {
    if (auto* system = Runtime::CurrentSystem<PoseInterpolation>()) system->Add(this);
}

void PoseInterpolator::OnDisable() {
    if (auto* system = Runtime::CurrentSystem<PoseInterpolation>()) system->Remove(this);
}

Vector3 PoseInterpolator::Position(const Transform& t) {
    const auto* p = t.gameObject()->GetComponent<PoseInterpolator>();
    return p && p->_slot >= 0 && p->_moving ? p->_drawnPosition : t.position();
}

bool PoseInterpolator::enabled() {
    const auto* system = Runtime::FindCurrentSystem<PoseInterpolation>();
    return !system || system->enabled;
}

void PoseInterpolator::SetEnabled(bool on) {
    if (auto* system = Runtime::CurrentSystem<PoseInterpolation>()) system->enabled = on;
}

}  // namespace Engine
