#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {
std::vector<std::string> g_calls;

class Probe : public Script {
public:
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}

protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Reads the whole tree from Awake: instantiation must have built it first.
class TreeReader : public Script {
public:
    int childrenSeen = -1;
    bool childProbeFound = false;

protected:
    void Awake() override {
        childrenSeen = transform()->childCount();
        childProbeFound = GetComponentInChildren<Probe>() != nullptr;
    }
};

using Calls = std::vector<std::string>;
}  // namespace

class Lifecycle : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(Lifecycle, BuiltTreeAwakensParentsFirstOnceComplete) {
    runtime->BeginBuild();
    GameObject* root = GameObject::Create("root");
    auto* reader = root->AddComponent<TreeReader>();
    root->AddComponent<Probe>("root");
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<Probe>("child");
    GameObject* hidden = GameObject::Create("hidden", root->transform());
    hidden->SetActive(false);
    hidden->AddComponent<Probe>("hidden");
    EXPECT_TRUE(g_calls.empty()) << "nothing runs while the tree is being built";
    runtime->EndBuild();

    EXPECT_EQ(reader->childrenSeen, 2);
    EXPECT_TRUE(reader->childProbeFound);
    EXPECT_EQ(g_calls, (Calls{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));

    g_calls.clear();
    Frames(1);  // 1/60 s: no physics step yet
    EXPECT_EQ(g_calls, (Calls{"root.Start", "child.Start", "root.Update", "child.Update",
                              "root.LateUpdate", "child.LateUpdate"}));

    g_calls.clear();
    hidden->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstFixedUpdate) {
    GameObject::Create("a")->AddComponent<Probe>("a");
    g_calls.clear();
    Frames(2);  // 2/60 s: the first physics step falls in frame 2
    EXPECT_EQ(g_calls, (Calls{"a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update",
                              "a.LateUpdate"}));
}

TEST_F(Lifecycle, AddComponentOnActiveObjectIsAwakeAtOnce) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable"}));
    g_calls.clear();
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    off->AddComponent<Probe>("off");
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Lifecycle, DeactivationPropagatesAndStopsUpdates) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>("child");
    Frames(1);
    g_calls.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_calls, (Calls{"child.OnDisable"}));
    g_calls.clear();
    Frames(3);
    EXPECT_TRUE(g_calls.empty());

    child->SetActive(false);
    parent->SetActive(true);  // the child stays off by its own flag
    EXPECT_TRUE(g_calls.empty());
    child->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"child.OnEnable"}));
}

TEST_F(Lifecycle, DisabledScriptGetsNoCallsUntilEnabled) {
    GameObject* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>("a");
    p->SetEnabled(false);
    g_calls.clear();
    Frames(3);
    EXPECT_TRUE(g_calls.empty());
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(g_calls,
              (Calls{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredButReferencesGoNullAtOnce) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* probe = child->AddComponent<Probe>("child");
    Ref<GameObject> parentRef = parent;
    Ref<Probe> probeRef = probe;
    Frames(1);
    g_calls.clear();

    Object::Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_TRUE(probeRef.IsDestroyed());
    EXPECT_EQ(g_calls, (Calls{"child.OnDisable"}));
    EXPECT_EQ(runtime->Find("child"), nullptr);

    Object::Destroy(parent);  // twice is harmless
    Frames(1);                // the frame's end frees the tree
    EXPECT_EQ(g_calls, (Calls{"child.OnDisable", "child.OnDestroy"}));
    EXPECT_EQ(runtime->objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>("a");
    Object::Destroy(p);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    Frames(1);
    EXPECT_EQ(go->components().size(), 1u);  // the transform
    EXPECT_TRUE(go->IsAlive());
}

TEST_F(Lifecycle, DestroyImmediateFreesAtOnce) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    Object::DestroyImmediate(go);
    EXPECT_EQ(g_calls.back(), "a.OnDestroy");
    EXPECT_EQ(runtime->objectCount(), 0u);
}

// A component destroyed at once is freed then, and the end of the frame does not see it again,
// whether or not other destroys were pending.
TEST_F(Lifecycle, DestroyImmediateOfAComponentFreesItOnce) {
    for (const bool otherPending : {false, true}) {
        SCOPED_TRACE(otherPending);
        GameObject* go = GameObject::Create("owner");
        auto* other = go->AddComponent<Probe>("other");
        auto* gone = go->AddComponent<Probe>("gone");
        g_calls.clear();
        if (otherPending) Object::Destroy(other);
        Object::DestroyImmediate(gone);
        EXPECT_EQ(g_calls.back(), "gone.OnDestroy");
        Frames(2);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "gone.OnDestroy"), 1);
        EXPECT_EQ(go->GetComponent<Probe>(), otherPending ? nullptr : other);
        Object::DestroyImmediate(go);
    }
}

namespace {
class SelfDestroyer : public Script {
public:
    Ref<GameObject> victim;

protected:
    void Update() override {
        if (victim) Object::Destroy(victim);
        Object::Destroy(gameObject());
    }
};
}  // namespace

TEST_F(Lifecycle, DestroyDuringUpdateSkipsTheRestOfTheFrame) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<SelfDestroyer>()->victim = b;
    b->AddComponent<Probe>("b");
    g_calls.clear();
    Frames(2);
    EXPECT_EQ(g_calls, (Calls{"b.Start", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_EQ(runtime->objectCount(), 0u);
}

TEST_F(Lifecycle, SceneReloadKeepsSurvivorsAndRebuilds) {
    int builds = 0;
    SceneManager::SetBuildEntry(0, "Game", [&] {
        ++builds;
        GameObject::Create("level")->AddComponent<Probe>("level");
        return true;
    });
    ASSERT_TRUE(runtime->LoadSceneNow(0));
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Probe>("keeper");
    GameObject* keeperChild = GameObject::Create("keeperChild", keeper->transform());
    Object::DontDestroyOnLoad(keeper);
    Ref<GameObject> oldLevel = runtime->Find("level");
    Frames(1);
    g_calls.clear();

    SceneManager::LoadScene(0);
    EXPECT_TRUE(oldLevel) << "a load waits for the next frame";
    Frames(1);
    EXPECT_FALSE(oldLevel);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_TRUE(keeperChild->IsAlive());
    EXPECT_EQ(keeper->sceneIndex(), -1);
    ASSERT_GE(g_calls.size(), 4u);
    EXPECT_EQ((Calls(g_calls.begin(), g_calls.begin() + 4)),
              (Calls{"level.OnDisable", "level.OnDestroy", "level.Awake", "level.OnEnable"}));
    EXPECT_NE(runtime->Find("level"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(Lifecycle, UnknownSceneIsAnErrorNotACrash) {
    EXPECT_FALSE(runtime->LoadSceneNow(3));
    SceneManager::LoadScene(7);
    Frames(1);
    EXPECT_EQ(SceneManager::loadCount(), 0);
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>("a");
    go->SetActive(false);
    EXPECT_EQ(runtime->FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(runtime->FindObjectOfType<Probe>(true), p);
}

namespace {
// Adds a component late in the frame, after this frame's starts have run, and destroys it
// before the frame ends: it must never be started or touched again.
class LateAdder : public Script {
public:
    bool added = false;

protected:
    void LateUpdate() override {
        if (added) return;
        added = true;
        Object::Destroy(gameObject()->AddComponent<Probe>("late"));
    }
};
}  // namespace

TEST_F(Lifecycle, ComponentAddedAndDestroyedInOneFrameNeverStarts) {
    GameObject::Create("a")->AddComponent<LateAdder>();
    g_calls.clear();
    Frames(3);
    EXPECT_EQ(g_calls, (Calls{"late.Awake", "late.OnEnable", "late.OnDisable", "late.OnDestroy"}));
}

// Something destroyed at the frame's end and then destroyed at once with its owner must be
// freed once, and never looked at again.
TEST_F(Lifecycle, DestroyImmediateOverPendingDestroys) {
    struct Case {
        const char* name;
        bool destroyChild;
        bool destroyComponent;
    };
    for (const Case& c :
         {Case{"child", true, false}, Case{"component", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        auto* own = parent->AddComponent<Probe>("parent");
        GameObject* child = GameObject::Create("child", parent->transform());
        child->AddComponent<Probe>("child");
        g_calls.clear();
        if (c.destroyChild) Object::Destroy(child);
        if (c.destroyComponent) Object::Destroy(own);
        Object::DestroyImmediate(parent);
        EXPECT_EQ(runtime->objectCount(), 0u);
        Frames(2);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "child.OnDestroy"), 1);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "parent.OnDestroy"), 1);
    }
}

// --- callbacks that destroy at once ------------------------------------------------------

namespace {
// Runs `action` from one of its callbacks, once; records the rest like a Probe.
class Actor : public Probe {
public:
    enum class When { Awake, OnEnable, Start };
    Actor(std::string t, When w, std::function<void(Actor&)> a)
        : Probe(std::move(t)), when(w), action(std::move(a)) {}

protected:
    void Awake() override {
        Probe::Awake();
        Run(When::Awake);
    }
    void OnEnable() override {
        Probe::OnEnable();
        Run(When::OnEnable);
    }
    void Start() override {
        Probe::Start();
        Run(When::Start);
    }

private:
    void Run(When w) {
        if (w != when || !action) return;
        auto a = std::move(action);
        action = nullptr;
        a(*this);
    }
    When when;
    std::function<void(Actor&)> action;
};

int CountOf(const std::string& call) {
    return static_cast<int>(std::count(g_calls.begin(), g_calls.end(), call));
}
}  // namespace

// A Start that frees, at once, an object whose Start ran earlier in the same pass: every
// other script still starts once, and then updates every frame.
TEST_F(Lifecycle, AStartDestroyingAnEarlierStarterAtOnceLetsTheNextOneStart) {
    GameObject* first = GameObject::Create("first");
    first->AddComponent<Probe>("first");
    GameObject::Create("killer")->AddComponent<Actor>(
        "killer", Actor::When::Start,
        [first = Ref<GameObject>(first)](Actor&) { Object::DestroyImmediate(first); });
    GameObject::Create("next")->AddComponent<Probe>("next");
    g_calls.clear();
    Frames(3);
    EXPECT_EQ(CountOf("first.Start"), 1);
    EXPECT_EQ(CountOf("next.Start"), 1);
    EXPECT_EQ(CountOf("next.Update"), 3);
}

namespace {
// The ways objects come alive, each a different walk over their components: added one by
// one to an active parent, switched on with it, or built and finished with it.
enum class Walk { AddComponent, SetActive, EndBuild };
constexpr Walk kWalks[] = {Walk::AddComponent, Walk::SetActive, Walk::EndBuild};

// A root "parent"; `build` fills it; then the walk brings it all to life.
GameObject* ComeAlive(Runtime& runtime, Walk walk, const std::function<void(Transform*)>& build) {
    g_calls.clear();
    if (walk == Walk::EndBuild) runtime.BeginBuild();
    GameObject* parent = GameObject::Create("parent");
    if (walk == Walk::SetActive) parent->SetActive(false);
    build(parent->transform());
    if (walk == Walk::SetActive) parent->SetActive(true);
    if (walk == Walk::EndBuild) runtime.EndBuild();
    return parent;
}
}  // namespace

// A callback that destroys its own component at once, in each walk over an object's
// components: the next component still gets its own call.
TEST_F(Lifecycle, ACallbackDestroyingItsOwnComponentAtOnceLeavesTheNextItsCall) {
    for (const Walk walk : kWalks) {
        SCOPED_TRACE(static_cast<int>(walk));
        GameObject* go = nullptr;
        GameObject* parent = ComeAlive(*runtime, walk, [&](Transform* under) {
            go = GameObject::Create("owner", under);
            go->AddComponent<Actor>("gone", Actor::When::OnEnable,
                                    [](Actor& self) { Object::DestroyImmediate(&self); });
            go->AddComponent<Probe>("next");
        });
        EXPECT_EQ(g_calls, (Calls{"gone.Awake", "gone.OnEnable", "gone.OnDisable", "gone.OnDestroy",
                                  "next.Awake", "next.OnEnable"}));
        Frames(1);
        EXPECT_EQ(CountOf("next.Start"), 1);
        EXPECT_EQ(go->components().size(), 2u);  // the transform and the next one
        Object::DestroyImmediate(parent);
    }
}

// An Awake that destroys its own object at once, in each walk: nothing reads the freed
// object afterwards, and the objects around it live on.
TEST_F(Lifecycle, AnAwakeDestroyingItsObjectAtOnceIsSafeWhereverItRuns) {
    for (const Walk walk : kWalks) {
        SCOPED_TRACE(static_cast<int>(walk));
        GameObject* parent = ComeAlive(*runtime, walk, [](Transform* under) {
            GameObject* go = GameObject::Create("doomed", under);
            go->AddComponent<Probe>("sibling");
            go->AddComponent<Actor>("doomed", Actor::When::Awake, [](Actor& self) {
                Object::DestroyImmediate(self.gameObject());
            });
            GameObject::Create("after", under)->AddComponent<Probe>("after");
        });
        Frames(1);
        EXPECT_EQ(CountOf("doomed.Awake"), 1);
        EXPECT_EQ(CountOf("doomed.OnDestroy"), 1);
        EXPECT_EQ(CountOf("after.Awake"), 1);
        EXPECT_EQ(CountOf("after.Start"), 1);
        EXPECT_EQ(parent->transform()->childCount(), 1);
        Object::DestroyImmediate(parent);
        EXPECT_EQ(runtime->objectCount(), 0u);
    }
}

// --- hooks -------------------------------------------------------------------------------

// A hook that adds a hook ahead of itself in its own phase runs once that frame; the one
// added runs from the next frame on.
TEST_F(Lifecycle, AHookAddingAnEarlierHookToItsPhaseRunsOnce) {
    int late = 0, early = 0;
    bool added = false;
    runtime->AddHook(Phase::PostUpdate, 10, [&] {
        ++late;
        if (added) return;
        added = true;
        runtime->AddHook(Phase::PostUpdate, 5, [&] { ++early; });
    });
    Frames(1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(early, 0);
    Frames(1);
    EXPECT_EQ(late, 2);
    EXPECT_EQ(early, 1);
}

// A hook that removes itself goes on running to its end with its captures intact.
TEST_F(Lifecycle, AHookRemovingItselfFinishesItsCall) {
    Runtime::HookId id = 0;
    std::vector<std::string> seen;
    auto name = std::make_shared<std::string>("a name long enough to live on the heap");
    id = runtime->AddHook(Phase::LateUpdate, 0, [&, this, name] {
        runtime->RemoveHook(id);
        seen.push_back(*name);
    });
    name.reset();
    Frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a name long enough to live on the heap"}));
}
