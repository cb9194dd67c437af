// The tween update and its registration with the runtime.
#include "engine/tween/TweenManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reactive/ErrorBoundary.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

struct TweenManager::State : RuntimeSystem {
    explicit State(Runtime& runtime) {
        runtime.AddHook(Phase::PostUpdate, kUpdateOrder, [this] { Update(*this); });
    }
    bool updating = false;
    std::vector<std::shared_ptr<TweenCore>> active;
    std::vector<std::shared_ptr<TweenCore>> added;  // during the update
};

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    State* st = Runtime::CurrentSystem<State>();
    if (!tween || !st) return;
    tween->createdFrame = Time::frameCount();
    (st->updating ? st->added : st->active).push_back(std::move(tween));
}

int TweenManager::activeCount() {
    const Runtime* rt = Runtime::Get();
    const State* st = rt ? rt->FindSystem<State>() : nullptr;
    if (!st) return 0;
    int n = 0;
    for (const auto& t : st->active)
        if (!t->finished() && !t->inSequence) ++n;
    for (const auto& t : st->added)
        if (!t->finished() && !t->inSequence) ++n;
    return n;
}

void TweenManager::KillAll(bool complete) {
    const Runtime* rt = Runtime::Get();
    const State* st = rt ? rt->FindSystem<State>() : nullptr;
    if (!st) return;
    // Copied: completion callbacks may start or kill tweens.
    auto all = st->active;
    all.insert(all.end(), st->added.begin(), st->added.end());
    for (auto& t : all)
        if (!t->inSequence) t->Kill(complete);
}

void TweenManager::Update(State& st) {
    const double dt = Time::deltaTime();
    const auto frame = Time::frameCount();
    st.updating = true;
    const size_t n = st.active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = st.active[i].get();
        if (t->inSequence || t->finished()) continue;
        // A paused tween whose target is gone goes too; it could never play again.
        if (t->TargetLost()) {
            t->Kill(false);
            continue;
        }
        if (t->paused) continue;
        // A tween made earlier in this frame starts now, at zero.
        if (!Guard(t->target(), "a tween callback",
                   [&] { t->Step(t->createdFrame == frame ? 0.0 : dt); }))
            t->Kill(false);
    }
    st.updating = false;
    std::erase_if(st.active, [](const std::shared_ptr<TweenCore>& t) {
        return t->finished() || t->inSequence;
    });
    if (!st.added.empty()) {
        for (auto& t : st.added) st.active.push_back(std::move(t));
        st.added.clear();
    }
}

}  // namespace Engine
