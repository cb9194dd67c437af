#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/reactive/ErrorBoundary.h"

namespace Engine {

int detail::NextRuntimeSystemIndex() {
    static int next = 0;
    return next++;
}

// --- the current runtime ---------------------------------------------------------------

void Runtime::MakeCurrent(Runtime* runtime) {
    s_instance = runtime;
    Time::s_clocks = runtime ? &runtime->_clocks : nullptr;
}

bool Runtime::Alive(const Runtime* runtime) {
    for (const Runtime* r = s_newest; r; r = r->_older)
        if (r == runtime) return true;
    return false;
}

Runtime::Scope::Scope(Runtime& runtime) : _previous(s_instance) {
    MakeCurrent(&runtime);
}

Runtime::Scope::~Scope() {
    // The runtime that was current may have ended inside the scope.
    MakeCurrent(Alive(_previous) ? _previous : s_newest);
}

// --- lifetime ---------------------------------------------------------------------------

Runtime::Runtime(RuntimeOptions options) : _options(options) {
    // Runtimes share no state: a second one (tests, side-by-side runs) has its own of
    // everything.
    _older = s_newest;
    s_newest = this;
    MakeCurrent(this);
    Time::SetFixedDeltaTime(_options.physicsStep);
    Time::SetMaximumDeltaTime(_options.maxDeltaTime);
    _random.Seed(_options.seed);
}

Runtime::~Runtime() {
    Scope scope(*this);
    _shuttingDown = true;
    _routines.DestroyAll();
    std::vector<GameObject*> roots;
    for (auto& go : _objects)
        if (go && !go->_transform->parent()) roots.push_back(go.get());
    for (GameObject* go : roots) ScheduleDestroy(go);
    ProcessDestroyQueue();
    _routines.DestroyAll();
    RunHooks(Phase::Shutdown);
    _objects.clear();
    // Last in reverse order of first use: a subsystem made by another goes before it.
    while (!_systems.empty()) _systems.pop_back();
    for (Runtime** r = &s_newest; *r; r = &(*r)->_older)
        if (*r == this) {
            *r = _older;
            break;
        }
}

// --- frame ------------------------------------------------------------------------------

void Runtime::ResetClock() {
    _clockStarted = false;
}

void Runtime::Tick() {
    Scope scope(*this);
    double dt;
    if (_options.fixedFrameTime > 0) {
        dt = _options.fixedFrameTime;
    } else {
        const auto now = std::chrono::steady_clock::now();
        dt = _clockStarted ? std::chrono::duration<double>(now - _lastTick).count() : 0.0;
        _lastTick = now;
        _clockStarted = true;
    }
    dt = std::clamp(dt, 0.0, static_cast<double>(Time::maximumDeltaTime()));

    Time::Clocks& clock = _clocks;
    ++clock.frameCount;
    clock.unscaledDelta = dt;
    clock.delta = dt * clock.timeScale;
    clock.unscaledTime += dt;
    clock.time += clock.delta;
    _routines.frame = clock.frameCount;
    _routines.time = clock.time;

    // 1. scene load
    if (_pendingScene >= 0) DoSceneLoad(_pendingScene);

    // 2. fixed steps
    const double step = clock.fixedDelta;
    _accumulator += clock.delta;
    int steps = 0;
    while (_accumulator + 1e-9 >= step && steps < 8) {
        _accumulator -= step;
        FixedStep();
        ++steps;
    }
    // Drop the backlog, keeping what is short of a whole step (fmod would keep almost a whole
    // step when the backlog is a multiple of it in decimal but not in binary).
    if (_accumulator + 1e-9 >= step)
        _accumulator -= step * std::floor((_accumulator + 1e-9) / step);
    if (_accumulator < 0) _accumulator = 0;
    _fixedStepsLastFrame = steps;

    // 3. input
    RunHooks(Phase::Input);

    // 4. updates
    RunPendingStarts();
    ForEachUpdating("Update", [](Script* s) { s->Update(); });
    _routines.ResumeFrame(clock.frameCount, clock.time);
    RunHooks(Phase::PostUpdate);

    // 5. late updates
    ForEachUpdating("LateUpdate", [](Script* s) { s->LateUpdate(); });
    for (size_t i = 0, n = _streamObjects.size(); i < n; ++i) {
        GameObject* go = _streamObjects[i];
        if (go && go->IsAlive() && go->_activeInHierarchy && go->_lateStream)
            go->_lateStream->OnNext(unit);
    }
    RunHooks(Phase::LateUpdate);

    // 6. render, end of frame
    RunHooks(Phase::Render);
    ProcessDestroyQueue();
    RunHooks(Phase::EndOfFrame);
    if (_updatingDirty) {
        std::erase(_updating, nullptr);
        for (size_t i = 0; i < _updating.size(); ++i)
            _updating[i]->_updateSlot = static_cast<int>(i);
        _updatingDirty = false;
    }
    if (_streamObjectsDirty) {
        std::erase(_streamObjects, nullptr);
        _streamObjectsDirty = false;
    }
}

void Runtime::FixedStep() {
    ++_fixedSteps;
    _routines.step = _fixedSteps;
    _clocks.inFixedStep = true;
    _clocks.fixedTime += _clocks.fixedDelta;
    RunPendingStarts();
    ForEachUpdating("FixedUpdate", [](Script* s) { s->FixedUpdate(); });
    for (size_t i = 0, n = _streamObjects.size(); i < n; ++i) {
        GameObject* go = _streamObjects[i];
        if (go && go->IsAlive() && go->_activeInHierarchy && go->_fixedStream)
            go->_fixedStream->OnNext(unit);
    }
    RunHooks(Phase::PhysicsStep);
    _routines.ResumeFixedStep(_fixedSteps);
    _clocks.inFixedStep = false;
}

void Runtime::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Tick();
}

void Runtime::RunSeconds(double seconds) {
    const double end = _clocks.unscaledTime + seconds - 1e-9;
    while (_clocks.unscaledTime < end) Tick();
}

// Scripts enabled during the walk wait for the next one; those enabled earlier in the frame
// whose Start has not come yet (enabled during Update, reached by LateUpdate) wait for it.
template <class F>
void Runtime::ForEachUpdating(const char* callback, F&& f) {
    const size_t n = _updating.size();
    for (size_t i = 0; i < n; ++i)
        if (Script* s = _updating[i]; s && s->_started) Guard(s, callback, [&] { f(s); });
}

void Runtime::RunPendingStarts() {
    // A Start may add scripts, which start in this pass too; a script freed meanwhile leaves
    // a null in its place (see ProcessDestroyQueue), so no index moves under the walk.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Script* s = _pendingStart[i];
        if (!s) continue;
        s->_startPending = false;
        if (s->IsAlive() && s->_enableDelivered && !s->_started) {
            s->_started = true;
            Guard(s, "Start", [s] { s->Start(); });
        }
    }
    _pendingStart.clear();
}

// --- hooks ------------------------------------------------------------------------------

// A phase's hooks stand in ascending (order, id): a hook added during a walk of its phase
// lands ahead of the walk and runs in it, or behind it and waits for the next. A removed hook
// keeps its place, and its function, until no walk of its phase is left: the one running
// may be the one removed.
Runtime::HookId Runtime::AddHook(Phase phase, int order, std::function<void()> fn) {
    auto& list = _hooks[phase].hooks;
    const HookId id = _nextHook++;
    auto it = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const std::shared_ptr<Hook>& x) { return o < x->order; });
    list.insert(it, std::make_shared<Hook>(Hook{id, order, std::move(fn)}));
    return id;
}

void Runtime::RemoveHook(HookId id) {
    for (auto& [phase, list] : _hooks)
        for (auto& h : list.hooks)
            if (h->id == id && !h->removed) {
                h->removed = true;
                list.removed = true;
                if (list.walks == 0) list.EraseRemoved();
                return;
            }
}

void Runtime::HookList::EraseRemoved() {
    std::erase_if(hooks, [](const std::shared_ptr<Hook>& h) { return h->removed; });
    removed = false;
}

void Runtime::RunHooks(Phase phase) {
    auto it = _hooks.find(phase);
    if (it == _hooks.end()) return;
    HookList& list = it->second;
    ++list.walks;
    for (size_t i = 0; i < list.hooks.size();) {
        std::shared_ptr<Hook> h = list.hooks[i];
        if (!h->removed) h->fn();
        // On past this hook, wherever the hooks added meanwhile have moved it.
        while (i < list.hooks.size() &&
               (list.hooks[i]->order < h->order ||
                (list.hooks[i]->order == h->order && list.hooks[i]->id <= h->id)))
            ++i;
    }
    if (--list.walks == 0 && list.removed) list.EraseRemoved();
}

// --- objects ----------------------------------------------------------------------------

GameObject* Runtime::NewObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), _activeScene.buildIndex));
    GameObject* raw = go.get();
    raw->_objectSlot = _objects.size();
    _objects.push_back(std::move(go));
    if (_buildDepth > 0) {
        raw->_building = true;
        _builtRoots.push_back(raw);
    }
    if (parent) {
        raw->_transform->_parent = parent;
        parent->_children.push_back(raw->_transform);
        parent->NoteChildrenChanged();
        raw->_sceneIndex = parent->gameObject()->_sceneIndex;
        raw->_activeInHierarchy = parent->gameObject()->_activeInHierarchy;
    }
    return raw;
}

size_t Runtime::objectCount() const {
    size_t n = 0;
    for (auto& go : _objects) n += (go && go->IsAlive()) ? 1 : 0;
    return n;
}

GameObject* Runtime::Find(std::string_view name) const {
    for (auto& go : _objects)
        if (go && go->IsAlive() && go->_activeInHierarchy && go->name() == name) return go.get();
    return nullptr;
}

void Runtime::BeginBuild() {
    ++_buildDepth;
}

void Runtime::EndBuild() {
    if (_buildDepth <= 0) return;
    if (--_buildDepth > 0) return;
    auto built = std::move(_builtRoots);
    _builtRoots.clear();
    for (GameObject* go : built) go->_building = false;
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    for (auto& ref : refs) {
        GameObject::ComponentWalk walk(ref.get());
        for (size_t i = 0; Component* c = walk.at(i); ++i) {
            if (!walk.object()->_activeInHierarchy) break;
            ActivateComponent(c);
        }
    }
}

void Runtime::ActivateComponent(Component* c) {
    // An object on its way out stays out, even switched on from one of its OnDisable calls.
    if (!c->IsAlive() || c->_gameObject->_building || c->_gameObject->_destroyScheduled) return;
    if (!c->_awakeDelivered) {
        c->_awakeDelivered = true;
        const Ref<Component> self(c);  // Awake may destroy it, or its object, at once
        Guard(c, "Awake", [c] { c->Awake(); });
        if (!self) return;
    }
    if (!c->_gameObject->_activeInHierarchy || !c->_enabled || c->_enableDelivered) return;
    c->_enableDelivered = true;
    if (auto* s = dynamic_cast<Script*>(c)) {
        s->_updateSlot = static_cast<int>(_updating.size());
        _updating.push_back(s);
        if (!s->_started && !s->_startPending) {
            s->_startPending = true;
            _pendingStart.push_back(s);
        }
    }
    Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Runtime::DeactivateComponent(Component* c) {
    if (!c->_enableDelivered) return;
    c->_enableDelivered = false;
    if (auto* s = dynamic_cast<Script*>(c)) {
        if (s->_updateSlot >= 0 && static_cast<size_t>(s->_updateSlot) < _updating.size() &&
            _updating[static_cast<size_t>(s->_updateSlot)] == s) {
            _updating[static_cast<size_t>(s->_updateSlot)] = nullptr;
            _updatingDirty = true;
        }
        s->_updateSlot = -1;
        // Routines end with their host's object, not with the script's enabled flag.
        if (!c->_gameObject->_activeInHierarchy || c->_gameObject->_destroyScheduled ||
            !c->IsAlive())
            _routines.StopAll(s);
    }
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Runtime::RegisterStreams(GameObject* go) {
    _streamObjects.push_back(go);
}

void Runtime::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        out.push_back(g);
        const auto& kids = g->_transform->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

bool Runtime::ScheduleDestroy(GameObject* go) {
    if (!go->IsAlive() || go->_destroyScheduled) return false;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) g->_destroyScheduled = true;
    // OnDisable now, while everything is still reachable; then every reference goes null.
    // A handler may destroy an ancestor, and with it this whole tree, even at once.
    const std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (const Ref<GameObject>& ref : refs) {
        GameObject* g = ref.get();
        if (!g || !g->_activeInHierarchy || g->_building) continue;
        GameObject::ComponentWalk walk(g);
        for (size_t i = 0; Component* c = walk.at(i); ++i) DeactivateComponent(c);
    }
    if (!refs.front()) return false;  // gone with the ancestor
    for (GameObject* g : tree) {
        g->MarkDead();
        for (auto& c : g->_components) {
            c->MarkDead();
            // A disabled script keeps its routines, so deactivation may not have ended them.
            if (auto* s = dynamic_cast<Script*>(c.get())) _routines.StopAll(s);
        }
    }
    _destroyQueue.push_back(go);
    return true;
}

void Runtime::ScheduleDestroy(Component* c) {
    if (!c->IsAlive()) return;
    const Ref<Component> self(c);
    DeactivateComponent(c);
    if (!self) return;  // OnDisable destroyed its object, and it with it
    c->MarkDead();
    if (auto* s = dynamic_cast<Script*>(c)) _routines.StopAll(s);
    _componentDestroyQueue.push_back(c);
}

void Runtime::ProcessDestroyQueue() {
    _processingDestroys = true;
    std::vector<GameObject*> toFree;
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        auto comps = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (Component* c : comps) {
            GameObject* owner = c->_gameObject;
            if (owner->_destroyScheduled) continue;  // goes with its object
            if (c->_awakeDelivered) {
                c->_awakeDelivered = false;
                Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            if (!owner->_hasDeadComponents) _deadComponentOwners.push_back(owner);
            owner->_hasDeadComponents = true;
        }
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (GameObject* root : queue) {
            std::vector<GameObject*> tree;
            CollectTree(root, tree);
            for (GameObject* g : tree) {
                if (g->_freeCollected) continue;
                g->_freeCollected = true;
                toFree.push_back(g);
                for (size_t i = 0; i < g->_components.size(); ++i) {
                    Component* c = g->_components[i].get();
                    if (c->_awakeDelivered) {
                        c->_awakeDelivered = false;
                        Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
                    }
                }
                if (g->_fixedStream) g->_fixedStream->Complete();
                if (g->_lateStream) g->_lateStream->Complete();
            }
        }
    }
    _processingDestroys = false;
    if (toFree.empty() && _deadComponentOwners.empty()) return;
    // A script added and destroyed before its first frame is still waiting for Start (and
    // RunPendingStarts may be walking the list).
    std::replace_if(
        _pendingStart.begin(), _pendingStart.end(), [](Script* s) { return s && !s->IsAlive(); },
        nullptr);
    for (GameObject* go : _deadComponentOwners)
        if (!go->_destroyScheduled) go->RemoveDeadComponents();
    _deadComponentOwners.clear();
    if (toFree.empty()) return;
    for (GameObject* g : toFree) {
        Transform* p = g->_transform->_parent;
        if (p && !p->gameObject()->_destroyScheduled) g->_transform->DetachFromParent();
    }
    bool hadStreams = false;
    for (GameObject* g : toFree) hadStreams |= g->_fixedStream || g->_lateStream;
    // Nulled, not erased: an emission may be walking the list. The frame's end compacts it.
    if (hadStreams) {
        std::replace_if(
            _streamObjects.begin(), _streamObjects.end(),
            [](GameObject* g) { return g && g->_destroyScheduled; }, nullptr);
        _streamObjectsDirty = true;
    }
    for (GameObject* g : toFree) _objects[g->_objectSlot].reset();
    // Freed slots are left empty and swept out once they are half the list, so a frame
    // pays for what it destroys, not for the size of the scene; the order of the rest holds.
    _emptySlots += toFree.size();
    if (_emptySlots * 2 > _objects.size()) {
        std::erase(_objects, nullptr);
        for (size_t i = 0; i < _objects.size(); ++i) _objects[i]->_objectSlot = i;
        _emptySlots = 0;
    }
}

void Runtime::DestroyNow(GameObject* go) {
    // False when it is already on its way out (from a handler of its own destruction) or
    // went, during its OnDisable calls, with an ancestor: then it goes with that.
    if (!ScheduleDestroy(go)) return;
    // From an OnDestroy of the frame's end, the running pass frees it with the rest.
    if (_processingDestroys) return;
    // Free just this tree now; anything else destroyed this frame still waits for its end,
    // except what lies inside this tree and goes with it.
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    auto inTree = [&tree](const GameObject* g) {
        return std::find(tree.begin(), tree.end(), g) != tree.end();
    };
    auto others = std::move(_destroyQueue);
    auto otherComps = std::move(_componentDestroyQueue);
    std::erase_if(others, inTree);
    std::erase_if(otherComps, [&](Component* c) { return inTree(c->_gameObject); });
    _destroyQueue = {go};
    _componentDestroyQueue.clear();
    ProcessDestroyQueue();
    _destroyQueue = std::move(others);
    _componentDestroyQueue = std::move(otherComps);
}

void Runtime::DestroyNow(Component* c) {
    const Ref<GameObject> ownerRef(c->_gameObject);
    ScheduleDestroy(c);
    // Its OnDisable may have destroyed the object, which then takes it along.
    if (_processingDestroys || !ownerRef) return;
    auto others = std::move(_destroyQueue);
    auto otherComps = std::move(_componentDestroyQueue);
    // Freeing it frees every dead component of its object, so those pending there go now
    // too (with their OnDestroy), and the end of the frame never sees any of them again.
    GameObject* owner = c->_gameObject;
    auto sameOwner = [owner](const Component* other) { return other->_gameObject == owner; };
    std::vector<Component*> now;
    std::copy_if(otherComps.begin(), otherComps.end(), std::back_inserter(now), sameOwner);
    std::erase_if(otherComps, sameOwner);
    _destroyQueue.clear();
    _componentDestroyQueue = std::move(now);
    ProcessDestroyQueue();
    _destroyQueue = std::move(others);
    _componentDestroyQueue = std::move(otherComps);
}

// --- scenes -----------------------------------------------------------------------------

void Runtime::SetBuildEntry(int index, std::string name, SceneManager::Builder builder) {
    _build[index] = BuildEntry{std::move(name), std::move(builder)};
}

bool Runtime::LoadSceneNow(int index) {
    if (_build.find(index) == _build.end()) {
        Log::Error("Scene with build index {} is not in the build settings", index);
        return false;
    }
    DoSceneLoad(index);
    return true;
}

void Runtime::DoSceneLoad(int index) {
    _pendingScene = -1;
    auto it = _build.find(index);
    if (it == _build.end()) {
        Log::Error("Scene with build index {} is not in the build settings", index);
        return;
    }
    std::vector<GameObject*> roots;
    for (auto& go : _objects)
        if (go && go->IsAlive() && !go->_transform->parent() && go->_sceneIndex != -1)
            roots.push_back(go.get());
    for (GameObject* go : roots) ScheduleDestroy(go);
    // Tear down now: the new scene must not see the old one.
    ProcessDestroyQueue();
    _activeScene = Scene{index, it->second.name};
    BeginBuild();
    const bool ok = it->second.builder ? it->second.builder() : false;
    EndBuild();
    if (!ok) Log::Error("Scene '{}' (build index {}) failed to load", it->second.name, index);
    ++_sceneLoads;
}

// --- SceneManager -----------------------------------------------------------------------

// Called without a runtime these are programmer errors: logged, and nothing happens.
void SceneManager::SetBuildEntry(int buildIndex, std::string name, Builder builder) {
    DD_CHECK(Runtime::Get());
    Runtime::Get()->SetBuildEntry(buildIndex, std::move(name), std::move(builder));
}
int SceneManager::sceneCountInBuildSettings() {
    DD_CHECK(Runtime::Get(), 0);
    return Runtime::Get()->buildEntryCount();
}
void SceneManager::LoadScene(int buildIndex) {
    DD_CHECK(Runtime::Get());
    Runtime::Get()->RequestSceneLoad(buildIndex);
}
Scene SceneManager::GetActiveScene() {
    DD_CHECK(Runtime::Get(), {});
    return Runtime::Get()->activeScene();
}
int SceneManager::loadCount() {
    DD_CHECK(Runtime::Get(), 0);
    return Runtime::Get()->sceneLoads();
}

}  // namespace Engine
