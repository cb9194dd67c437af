#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subject.h"
#include "support/EngineFixture.h"

using namespace Engine;

TEST(Subject, DeliversInSubscriptionOrderAndDisposeIsIdempotent) {
    Subject<int> s;
    std::vector<std::string> got;
    Subscription a = s.Subscribe([&](int v) { got.push_back("a" + std::to_string(v)); });
    Subscription b = s.Subscribe([&](int v) { got.push_back("b" + std::to_string(v)); });
    s.OnNext(1);
    a.Dispose();
    a.Dispose();
    s.OnNext(2);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(a.IsActive());
}

TEST(Subject, HandleOutOfScopeKeepsTheSubscription) {
    Subject<int> s;
    int n = 0;
    {
        s.Subscribe([&](int) { ++n; });
    }
    s.OnNext(0);
    EXPECT_EQ(n, 1);
}

TEST(Subject, DisposeAndSubscribeDuringDelivery) {
    Subject<int> s;
    std::vector<std::string> got;
    Subscription self, later, added;
    self = s.Subscribe([&](int v) {
        got.push_back("self" + std::to_string(v));
        self.Dispose();   // itself
        later.Dispose();  // one not reached yet: skipped
        added = s.Subscribe([&](int w) { got.push_back("added" + std::to_string(w)); });
    });
    later = s.Subscribe([&](int v) { got.push_back("later" + std::to_string(v)); });
    s.Subscribe([&](int v) { got.push_back("last" + std::to_string(v)); });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(got, (std::vector<std::string>{"self1", "last1", "last2", "added2"}));
}

TEST(Subject, DisposeAfterTheSubjectIsGoneIsHarmless) {
    Subscription h;
    {
        Subject<int> s;
        h = s.Subscribe([](int) {});
    }
    h.Dispose();
    EXPECT_FALSE(h.IsActive());
}

TEST(Subject, SubscriberMayDestroyTheSubjectWhileItEmits) {
    auto s = std::make_unique<Subject<int>>();
    int after = 0;
    s->Subscribe([&](int) { s.reset(); });
    s->Subscribe([&](int) { ++after; });
    s->OnNext(1);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(Subject, ForwardsAnotherStream) {
    Subject<int> floor, level;
    std::vector<int> got;
    level.Subscribe([&](int v) { got.push_back(v); });
    level.SubscribeTo(floor);
    floor.OnNext(5);
    floor.OnNext(7);
    EXPECT_EQ(got, (std::vector<int>{5, 7}));
    {
        Subject<int> shortLived;
        shortLived.SubscribeTo(floor);
    }
    floor.OnNext(9);  // the forward to a dead subject is a no-op
    EXPECT_EQ(got.back(), 9);
}

TEST(ReactiveProperty, CurrentValueOnSubscribeAndOnlyChangesAfter) {
    ReactiveProperty<int> money(250);
    IReadOnlyReactiveProperty<int>& view = money.AsReadOnly();
    std::vector<int> got;
    view.Subscribe([&](int v) { got.push_back(v); });
    money.SetValue(250);
    money.SetValue(260);
    money.SetValue(260);
    money = 0;
    EXPECT_EQ(got, (std::vector<int>{250, 260, 0}));
    EXPECT_EQ(view.Value(), 0);
}

// A subscriber that sets the property again: everyone sees each value once, in order.
TEST(ReactiveProperty, ASubscriberSettingItAgainLetsEveryoneSeeBothValuesInOrder) {
    ReactiveProperty<int> power(0);
    std::vector<std::string> got;
    power.Subscribe([&](int v) {
        got.push_back("clamp" + std::to_string(v));
        if (v > 100) power = 100;
    });
    power.Subscribe([&](int v) { got.push_back("gauge" + std::to_string(v)); });
    got.clear();
    power = 150;
    EXPECT_EQ(got, (std::vector<std::string>{"clamp150", "gauge150", "clamp100", "gauge100"}));
    EXPECT_EQ(power.Value(), 100);
}

// A subscriber may destroy the property it listens to.
TEST(ReactiveProperty, ASubscriberMayDestroyItWhileItEmits) {
    auto power = std::make_unique<ReactiveProperty<int>>(0);
    int after = 0;
    power->Subscribe([&](int v) {
        if (v == 1) power.reset();
    });
    power->Subscribe([&](int) { ++after; });
    power->SetValue(1);
    EXPECT_EQ(power, nullptr);
    EXPECT_EQ(after, 1);  // its own first value only
}

class ObjectStreams : public Testing::EngineTest {};

TEST_F(ObjectStreams, EmitPerStepAndPerFrameWhileActiveAndEndWithTheObject) {
    GameObject* go = GameObject::Create("player");
    int steps = 0, lates = 0;
    Subscription fs = go->FixedUpdateStream().Subscribe([&](Unit) { ++steps; });
    go->LateUpdateStream().Subscribe([&](Unit) { ++lates; });
    Frames(60);
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(lates, 60);
    go->SetActive(false);
    Frames(6);
    EXPECT_EQ(lates, 60);
    go->SetActive(true);
    Object::Destroy(go);
    Frames(2);
    EXPECT_EQ(lates, 60);
    EXPECT_FALSE(fs.IsActive());
    fs.Dispose();
}

namespace {
// Subscribes in Bind, before (or without) ever becoming active, with a callback that writes
// into itself: the shape of an enemy bound to the vacbot's power while its object is off.
class PowerWatcher : public Script {
public:
    void Bind(IObservable<int>& power) {
        power.Subscribe([this](const int& p) { seen.push_back(p); }).AddTo(*this);
    }
    std::vector<int> seen;
};
}  // namespace

class OwnedSubscriptions : public Testing::EngineTest {};

TEST_F(OwnedSubscriptions, EndWithTheirOwnerEvenIfItNeverBecameActive) {
    ReactiveProperty<int> power(10);
    GameObject* off = GameObject::Create("enemy");
    off->SetActive(false);
    auto* watcher = off->AddComponent<PowerWatcher>();
    watcher->Bind(power);
    EXPECT_EQ(watcher->seen, (std::vector<int>{10}));
    power = 20;
    EXPECT_EQ(watcher->seen, (std::vector<int>{10, 20}));

    Object::Destroy(off);
    power = 30;  // destroyed but not yet freed: already silent
    Frames(1);   // freed
    power = 40;  // would write into freed memory if the subscription had survived
    SUCCEED();
}

TEST_F(OwnedSubscriptions, EndWithTheSceneThroughAReload) {
    ReactiveProperty<int> kept(1);  // outlives the scene, like the saved record
    Ref<PowerWatcher> latest;
    SceneManager::SetBuildEntry(0, "Game", [&] {
        GameObject* go = GameObject::Create("enemy");
        go->SetActive(false);
        latest = go->AddComponent<PowerWatcher>();
        latest->Bind(kept);
        return true;
    });
    ASSERT_TRUE(runtime->LoadSceneNow(0));
    SceneManager::LoadScene(0);
    Frames(2);  // the first scene's watcher is freed by the reload
    kept = 2;   // reaches only the new scene's watcher
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->seen, (std::vector<int>{1, 2}));
}
