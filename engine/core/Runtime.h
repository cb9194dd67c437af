// The engine instance: owns every game object, runs the frame, and lets the subsystems
// (physics, input, rendering, tweens) hook into their places of it.
//
// A frame (Tick):
//   1. pending scene load
//   2. fixed steps while the accumulator holds one (at most 8 a frame):
//      FixedUpdate -> physics-step streams -> [PhysicsStep hooks] -> physics-step routines
//   3. [Input hooks]: platform events, touchscreen, input actions, UI events
//   4. Update -> next-frame and seconds routines -> [PostUpdate hooks] (tweens)
//   5. LateUpdate -> after-update streams -> [LateUpdate hooks]
//   6. [Render hooks]; end of frame: deferred destruction -> [EndOfFrame hooks]
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace Engine {

class Runtime;
class Script;

enum class Phase { PhysicsStep, Input, PostUpdate, LateUpdate, Render, EndOfFrame, Shutdown };

// The state a subsystem keeps for one runtime (the render world's lists, the UI's canvases,
// the audio device, the input actions, the running tweens). It is made on first use, hooks
// itself into its runtime from its constructor, and goes when the runtime goes, after the
// Shutdown hooks: two runtimes share nothing, and nothing is left for the next one.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;
};

// A runtime system holding one object that its subsystem makes and drops when it chooses
// (the physics world, an installed renderer, the game's saved record): see Runtime::Slot.
template <class T>
struct RuntimeSlot : RuntimeSystem {
    explicit RuntimeSlot(Runtime&) {}
    std::unique_ptr<T> value;
};

namespace detail {
int NextRuntimeSystemIndex();
template <class T>
int RuntimeSystemIndex() {
    static const int index = NextRuntimeSystemIndex();
    return index;
}
}  // namespace detail

struct RuntimeOptions {
    double fixedFrameTime = 0;  // > 0: every frame lasts exactly this long (tests, headless)
    double maxDeltaTime = 0.1;
    double physicsStep = 0.02;
    uint64_t seed = 1;
    bool headless = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime: the one engine calls without a runtime in hand (Time, Random,
    // GameObject::Create, every subsystem's static functions) work in. A new runtime becomes
    // current; Tick and the destructor make theirs current while they run and then give the
    // place back, so that several runtimes may be stepped in turn, frame by frame. When the
    // current runtime ends, the newest one still alive takes its place.
    static Runtime* Get() { return s_instance; }
    // Makes a runtime current for the code in its scope (building or reading one of several
    // runtimes between their frames).
    class Scope {
    public:
        explicit Scope(Runtime& runtime);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Runtime* _previous;
    };
    const RuntimeOptions& options() const { return _options; }
    bool headless() const { return _options.headless; }

    // One frame.
    void Tick();
    void RunFrames(int frames);
    void RunSeconds(double seconds);
    // Forget the time since the last frame (after a pause), so it is not replayed.
    void ResetClock();
    // Draws the last frame again without advancing anything (the Render hooks alone): the
    // picture a new GL context has to be given.
    void Redraw() { RunHooks(Phase::Render); }
    // Fixes the next frames' duration (0 returns to the real clock).
    void SetFixedFrameTime(double dt) { _options.fixedFrameTime = dt; }

    // Subsystem hooks, run in ascending order within their phase (equal orders in the order
    // added). A hook may add and remove hooks: one added ahead of the running one runs in the
    // same pass, one added behind it from the next; a removed one is not called again, and
    // keeps its function until no pass over its phase is running.
    using HookId = int;
    HookId AddHook(Phase phase, int order, std::function<void()> fn);
    void RemoveHook(HookId id);

    // Objects built while a build scope is open get their lifecycle only when the outermost
    // scope closes, once the whole tree exists (templates, scenes).
    void BeginBuild();
    void EndBuild();
    bool building() const { return _buildDepth > 0; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : _objects) {
            if (!go || !go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (auto* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : _objects)
            if (go && go->IsAlive() && (includeInactive || go->activeInHierarchy()))
                go->GetComponents(out);
        return out;
    }
    GameObject* Find(std::string_view name) const;  // first active object of that name
    size_t objectCount() const;

    RoutineScheduler& routines() { return _routines; }

    // This runtime's state of subsystem T (a RuntimeSystem constructible from Runtime&),
    // made on first use.
    template <class T>
    T& System() {
        const auto i = static_cast<size_t>(detail::RuntimeSystemIndex<T>());
        if (i >= _systems.size()) _systems.resize(i + 1);
        if (!_systems[i]) _systems[i] = std::make_unique<T>(*this);
        return static_cast<T&>(*_systems[i]);
    }
    // The state of subsystem T in the current runtime; null when there is no runtime.
    template <class T>
    static T* CurrentSystem() {
        return s_instance ? &s_instance->System<T>() : nullptr;
    }
    // The current runtime's state of T without making it; null when there is none.
    template <class T>
    static T* FindCurrentSystem() {
        return s_instance ? s_instance->FindSystem<T>() : nullptr;
    }
    // Without making it.
    template <class T>
    T* FindSystem() const {
        const auto i = static_cast<size_t>(detail::RuntimeSystemIndex<T>());
        return i < _systems.size() ? static_cast<T*>(_systems[i].get()) : nullptr;
    }
    // This runtime's slot for a T (empty until the subsystem fills it).
    template <class T>
    std::unique_ptr<T>& Slot() {
        return System<RuntimeSlot<T>>().value;
    }
    // What the current runtime holds in its slot for a T; null without a runtime or while
    // the slot is empty.
    template <class T>
    static T* CurrentSlot() {
        const auto* slot = s_instance ? s_instance->FindSystem<RuntimeSlot<T>>() : nullptr;
        return slot ? slot->value.get() : nullptr;
    }
    uint64_t fixedStepCount() const { return _fixedSteps; }
    int fixedStepsLastFrame() const { return _fixedStepsLastFrame; }
    double accumulator() const { return _accumulator; }

    // Scene build list (see SceneManager).
    void SetBuildEntry(int index, std::string name, SceneManager::Builder builder);
    int buildEntryCount() const { return static_cast<int>(_build.size()); }
    void RequestSceneLoad(int index) { _pendingScene = index; }
    const Scene& activeScene() const { return _activeScene; }
    int sceneLoads() const { return _sceneLoads; }
    // Loads at once (the app's first scene, tests); false when the index has no entry.
    bool LoadSceneNow(int index);

    // --- used by GameObject, Component and Script -----------------------------------
    GameObject* NewObject(std::string name, Transform* parent);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    // False when nothing was scheduled: the object was on its way out already, or went with
    // an ancestor that one of its OnDisable calls destroyed.
    bool ScheduleDestroy(GameObject* go);
    void ScheduleDestroy(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void RegisterStreams(GameObject* go);

private:
    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
        bool removed = false;
    };
    struct HookList {
        std::vector<std::shared_ptr<Hook>> hooks;
        int walks = 0;         // RunHooks of this phase in progress
        bool removed = false;  // some hook waits to be erased
        void EraseRemoved();
    };
    void RunHooks(Phase phase);
    void FixedStep();
    void RunPendingStarts();
    template <class F>
    void ForEachUpdating(const char* callback, F&& f);
    void ProcessDestroyQueue();
    void FreeObject(GameObject* go);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out);
    void DoSceneLoad(int index);

    static void MakeCurrent(Runtime* runtime);
    static bool Alive(const Runtime* runtime);
    friend class Random;

    static inline Runtime* s_instance = nullptr;
    static inline Runtime* s_newest = nullptr;  // the live runtimes, newest first
    Runtime* _older = nullptr;
    RuntimeOptions _options;
    Time::Clocks _clocks;
    Random::State _random;
    std::vector<std::unique_ptr<RuntimeSystem>> _systems;
    std::vector<std::unique_ptr<GameObject>> _objects;  // empty slots where objects were freed
    size_t _emptySlots = 0;
    std::vector<Script*> _updating;  // enabled scripts on active objects, in enable order
    bool _updatingDirty = false;
    std::vector<Script*> _pendingStart;
    std::vector<GameObject*> _streamObjects;  // null where freed, until the frame's end
    bool _streamObjectsDirty = false;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::vector<GameObject*> _deadComponentOwners;  // objects that lost a component this frame
    std::map<Phase, HookList> _hooks;
    HookId _nextHook = 1;
    int _buildDepth = 0;
    std::vector<GameObject*> _builtRoots;
    RoutineScheduler _routines;
    double _accumulator = 0;
    uint64_t _fixedSteps = 0;
    int _fixedStepsLastFrame = 0;
    std::chrono::steady_clock::time_point _lastTick;
    bool _clockStarted = false;

    struct BuildEntry {
        std::string name;
        SceneManager::Builder builder;
    };
    std::map<int, BuildEntry> _build;
    int _pendingScene = -1;
    Scene _activeScene;
    int _sceneLoads = 0;
    bool _shuttingDown = false;
    bool _processingDestroys = false;  // the end-of-frame pass is freeing objects
};

}  // namespace Engine
