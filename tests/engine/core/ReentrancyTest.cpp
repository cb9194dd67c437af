// Code inside any engine call into game code may destroy, create, switch, hook and reload
// anything, and the engine's walks hold. Each case performs one action from one place in a
// small scene of recorders, then checks that every recorder still got each of its calls
// exactly once, in order; run under the sanitizers, nothing may read freed memory either.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/TouchEvents.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// The calls a recorder gets; the first ones are also the places an action is done from.
enum class Call {
    Awake,
    OnEnable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    OnDisable,
    OnDestroy,
    Stream,   // its object's late-update stream
    Contact,  // OnTriggerEnter
    Routine,  // a step of its routine
    Tween,    // its tween's update
    Input,    // an input action's callback
};
const char* const kCallNames[] = {"Awake",      "OnEnable",  "Start",     "FixedUpdate", "Update",
                                  "LateUpdate", "OnDisable", "OnDestroy", "Stream",      "Contact",
                                  "Routine",    "Tween",     "Input"};

enum class Action { DestroySelf, DestroySiblings, Instantiate, Reactivate, Hooks, Reload };
const char* const kActionNames[] = {"DestroySelf", "DestroySiblings", "Instantiate",
                                    "Reactivate",  "Hooks",           "Reload"};

constexpr uint64_t kActionFrame = 5;  // for the places that come every frame
constexpr int kFrames = 10;

struct Event {
    int object;
    Call call;
    uint64_t frame, step;
};

// What one case records and shares with its scripts.
struct Case {
    Call site;
    Action action;
    Runtime* runtime = nullptr;
    InputAction* tap = nullptr;
    std::vector<Event> events;
    std::set<int> actors;  // their calls are checked for order only
    std::set<int> placed;  // on a trigger box with a ball in it
    int nextObject = 0;
    bool done = false;
    uint64_t doneFrame = 0;
    Runtime::HookId doomedHook = 0;
    std::vector<uint64_t> steadyFrames, doomedFrames, freshFrames;
};
Case* g_case = nullptr;

class Recorder : public Script {
public:
    const int id = g_case->nextObject++;
    float tweened = 0;

protected:
    // Each callback does its own work first and records last: an actor's action may free it.
    void Awake() override {
        gameObject()
            ->LateUpdateStream()
            .Subscribe([this](Unit) { Note(Call::Stream); })
            .AddTo(*this);
        g_case->tap->performed().Add([this](const auto&) { Note(Call::Input); }).AddTo(*this);
        Note(Call::Awake);
    }
    void OnEnable() override { Note(Call::OnEnable); }
    void Start() override {
        StartRoutine(EveryFrame());
        Tween::To<float>([this] { return tweened; }, [this](const float& v) { tweened = v; }, 1.f,
                         100.f)
            .SetTarget(this)
            .OnUpdate([this] { Note(Call::Tween); });
        Note(Call::Start);
    }
    void FixedUpdate() override { Note(Call::FixedUpdate); }
    void Update() override { Note(Call::Update); }
    void LateUpdate() override { Note(Call::LateUpdate); }
    void OnDisable() override { Note(Call::OnDisable); }
    void OnDestroy() override { Note(Call::OnDestroy); }
    void OnTriggerEnter(Collider&) override { Note(Call::Contact); }

    virtual void Note(Call call) {
        g_case->events.push_back(
            Event{id, call, Time::frameCount(), g_case->runtime->fixedStepCount()});
    }

private:
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            Note(Call::Routine);
        }
    }
};

// Does the case's action, once, from the case's place.
class Actor : public Recorder {
public:
    Actor() { g_case->actors.insert(id); }
    Ref<GameObject> earlier, later;

protected:
    void Note(Call call) override {
        Recorder::Note(call);
        if (call != g_case->site || g_case->done) return;
        const bool everyFrame = call == Call::FixedUpdate || call == Call::Update ||
                                call == Call::LateUpdate || call == Call::Stream ||
                                call == Call::Routine || call == Call::Tween;
        if (everyFrame && Time::frameCount() < kActionFrame) return;
        g_case->done = true;
        g_case->doneFrame = Time::frameCount();
        Perform();  // the last thing: it may free this
    }

private:
    void Perform() {
        Runtime& runtime = *g_case->runtime;
        switch (g_case->action) {
            case Action::DestroySelf:
                Object::DestroyImmediate(gameObject());
                break;
            case Action::DestroySiblings:
                Object::DestroyImmediate(earlier);
                Object::DestroyImmediate(later);
                break;
            case Action::Instantiate:
                GameObject::Create("spawn")->AddComponent<Recorder>();
                break;
            case Action::Reactivate:
                gameObject()->SetActive(false);
                gameObject()->SetActive(true);
                break;
            case Action::Hooks:
                runtime.RemoveHook(g_case->doomedHook);
                runtime.AddHook(Phase::PostUpdate, 40,
                                [] { g_case->freshFrames.push_back(Time::frameCount()); });
                break;
            case Action::Reload:
                SceneManager::LoadScene(0);
                break;
        }
    }
};

// Destroys the actor in the action frame when the action is done from its OnDisable or
// OnDestroy.
class Director : public Recorder {
public:
    Ref<GameObject> actor;

protected:
    void Update() override {
        const Call site = g_case->site;
        if (Time::frameCount() == kActionFrame && actor &&
            (site == Call::OnDisable || site == Call::OnDestroy))
            Object::Destroy(actor);
        Recorder::Update();
    }
};

// A recorder's object with a trigger box that a resting ball of its own overlaps.
template <class T>
T* Place(const char* name, float x) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(Vector3(x, 0.f, 0.f));
    go->AddComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition(Vector3(x, 0.f, 0.f));
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
    T* recorder = go->AddComponent<T>();
    g_case->placed.insert(recorder->id);
    return recorder;
}

// Root objects in update order: the director, a bystander, the earlier sibling, the actor, the
// later sibling, another bystander.
bool BuildScene() {
    auto* director = Place<Director>("director", 0.f);
    Place<Recorder>("first", 10.f);
    auto* earlier = Place<Recorder>("earlier", 20.f);
    auto* actor = Place<Actor>("actor", 30.f);
    auto* later = Place<Recorder>("later", 40.f);
    Place<Recorder>("last", 50.f);
    director->actor = actor->gameObject();
    actor->earlier = earlier->gameObject();
    actor->later = later->gameObject();
    return true;
}

constexpr const char* kTapMap = R"({"name": "Taps", "maps": [{"name": "M", "actions": [
    {"name": "Tap", "type": "Button", "id": "tap"}],
    "bindings": [{"name": "", "id": "b", "path": "<Touchscreen>/primaryTouch/press",
                  "interactions": "", "action": "Tap"}]}]})";

// One recorder's calls, as the checks read them.
struct Life {
    std::vector<Event> calls;
    // The first call `c`, or null.
    const Event* First(Call c) const {
        auto it =
            std::find_if(calls.begin(), calls.end(), [c](const Event& e) { return e.call == c; });
        return it == calls.end() ? nullptr : &*it;
    }
    // Calls `c` in all, or within one frame or physics step.
    int Count(Call c, std::optional<uint64_t> frame = {}, std::optional<uint64_t> step = {}) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Event& e) {
            return e.call == c && (!frame || e.frame == *frame) && (!step || e.step == *step);
        }));
    }
};

using Param = std::tuple<Call, Action>;

class Reentrancy : public Testing::EngineTest, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        c.site = std::get<0>(GetParam());
        c.action = std::get<1>(GetParam());
        c.runtime = runtime.get();
        g_case = &c;
        std::string error;
        taps = InputActionAsset::FromJson(kTapMap, error);
        ASSERT_TRUE(taps) << error;
        taps->Enable();
        c.tap = taps->FindAction("Tap");
        runtime->AddHook(Phase::PostUpdate, 50,
                         [] { g_case->steadyFrames.push_back(Time::frameCount()); });
        c.doomedHook = runtime->AddHook(Phase::PostUpdate, 60,
                                        [] { g_case->doomedFrames.push_back(Time::frameCount()); });
        SceneManager::SetBuildEntry(0, "Scene", &BuildScene);
    }
    void TearDown() override {
        taps.reset();
        PlatformEvents::Clear();
        EngineTest::TearDown();
        g_case = nullptr;
    }

    Case c;
    std::unique_ptr<InputActionAsset> taps;
};

TEST_P(Reentrancy, EveryoneElseGetsEachCallOnceAndNothingReadsFreedMemory) {
    ASSERT_TRUE(runtime->LoadSceneNow(0));
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame == static_cast<int>(kActionFrame))
            TouchEvents::Finger(PointerInput::Kind::Down, 5.f, 5.f);
        runtime->Tick();
    }
    const uint64_t lastFrame = Time::frameCount();
    const uint64_t lastStep = runtime->fixedStepCount();
    EXPECT_TRUE(c.done) << "the action never ran";
    EXPECT_EQ(runtime->sceneLoads(), c.action == Action::Reload ? 2 : 1);

    std::map<int, Life> lives;
    for (const Event& e : c.events) lives[e.object].calls.push_back(e);
    for (const auto& entry : lives) {
        const int object = entry.first;
        const Life& life = entry.second;
        SCOPED_TRACE("object " + std::to_string(object));
        // Order, for everyone: awake first, enable and disable in turn, nothing of the frame
        // before Start, nothing after OnDestroy, and each of these once at most.
        bool awake = false, enabled = false, started = false, destroyed = false;
        for (const Event& e : life.calls) {
            SCOPED_TRACE(std::string(kCallNames[static_cast<int>(e.call)]) + " in frame " +
                         std::to_string(e.frame));
            EXPECT_FALSE(destroyed);
            switch (e.call) {
                case Call::Awake:
                    EXPECT_FALSE(awake);
                    awake = true;
                    break;
                case Call::OnEnable:
                    EXPECT_TRUE(awake && !enabled);
                    enabled = true;
                    break;
                case Call::OnDisable:
                    EXPECT_TRUE(enabled);
                    enabled = false;
                    break;
                case Call::Start:
                    EXPECT_TRUE(enabled && !started);
                    started = true;
                    break;
                case Call::FixedUpdate:
                case Call::Update:
                case Call::LateUpdate:
                case Call::Routine:
                case Call::Tween:
                    EXPECT_TRUE(started);
                    break;
                case Call::OnDestroy:
                    destroyed = true;
                    break;
                default:
                    break;
            }
        }
        // Each call once a frame, a physics step or a touch at most.
        for (uint64_t f = 0; f <= lastFrame; ++f)
            for (Call call : {Call::Update, Call::LateUpdate, Call::Stream, Call::Routine,
                              Call::Tween, Call::Input})
                EXPECT_LE(life.Count(call, f), 1)
                    << kCallNames[static_cast<int>(call)] << " in frame " << f;
        for (uint64_t s = 0; s <= lastStep; ++s)
            EXPECT_LE(life.Count(Call::FixedUpdate, {}, s), 1) << "step " << s;
        if (c.actors.count(object)) continue;
        EXPECT_LE(life.Count(Call::Contact), 1);  // (an actor switched off and on enters again)

        // And, for everyone but the actors, at least once in every frame and step it lived
        // through whole: from its Start to its first OnDisable.
        auto frameOf = [&](Call call) {
            const Event* e = life.First(call);
            return e ? e->frame : lastFrame + 1;
        };
        auto stepOf = [&](Call call) {
            const Event* e = life.First(call);
            return e ? e->step : lastStep + 1;
        };
        const uint64_t awakeFrame = frameOf(Call::Awake);
        const uint64_t startFrame = frameOf(Call::Start);
        const uint64_t endFrame = frameOf(Call::OnDisable);
        for (uint64_t f = startFrame; f < endFrame && f <= lastFrame; ++f) {
            EXPECT_EQ(life.Count(Call::Update, f), 1) << "frame " << f;
            EXPECT_EQ(life.Count(Call::LateUpdate, f), 1) << "frame " << f;
            if (f > startFrame) {
                EXPECT_EQ(life.Count(Call::Routine, f), 1) << "frame " << f;
                EXPECT_EQ(life.Count(Call::Tween, f), 1) << "frame " << f;
            }
        }
        for (uint64_t f = awakeFrame + 1; f < endFrame && f <= lastFrame; ++f)
            EXPECT_EQ(life.Count(Call::Stream, f), 1) << "frame " << f;
        const uint64_t startStep = stepOf(Call::Start);
        const uint64_t endStep = stepOf(Call::OnDisable);
        for (uint64_t s = startStep + 1; s < endStep && s <= lastStep; ++s)
            EXPECT_EQ(life.Count(Call::FixedUpdate, {}, s), 1) << "step " << s;
        if (awakeFrame < kActionFrame && endFrame > kActionFrame) {
            EXPECT_EQ(life.Count(Call::Input), 1);
        }
        // A recorder of the scene rests on its ball: the first step after its Awake enters.
        if (c.placed.count(object) && endStep > stepOf(Call::Awake) + 1) {
            EXPECT_EQ(life.Count(Call::Contact), 1);
        }
    }

    // Hooks: the steady one runs every frame; the removed one never again; the added one
    // from the next frame on.
    std::vector<uint64_t> everyFrame;
    for (uint64_t f = 1; f <= lastFrame; ++f) everyFrame.push_back(f);
    EXPECT_EQ(c.steadyFrames, everyFrame);
    if (c.action == Action::Hooks) {
        for (uint64_t f : c.doomedFrames) EXPECT_LE(f, c.doneFrame);
        std::vector<uint64_t> after(everyFrame.begin() + static_cast<std::ptrdiff_t>(c.doneFrame),
                                    everyFrame.end());
        std::vector<uint64_t> fresh = c.freshFrames;
        std::erase(fresh, c.doneFrame);
        EXPECT_EQ(fresh, after);
    } else {
        EXPECT_EQ(c.doomedFrames, everyFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Reentrancy,
    ::testing::Combine(::testing::Values(Call::Awake, Call::OnEnable, Call::Start,
                                         Call::FixedUpdate, Call::Update, Call::LateUpdate,
                                         Call::OnDisable, Call::OnDestroy, Call::Stream,
                                         Call::Contact, Call::Routine, Call::Tween, Call::Input),
                       ::testing::Values(Action::DestroySelf, Action::DestroySiblings,
                                         Action::Instantiate, Action::Reactivate, Action::Hooks,
                                         Action::Reload)),
    [](const ::testing::TestParamInfo<Param>& info) {
        return std::string(kCallNames[static_cast<int>(std::get<0>(info.param))]) + "_" +
               kActionNames[static_cast<int>(std::get<1>(info.param))];
    });

}  // namespace
