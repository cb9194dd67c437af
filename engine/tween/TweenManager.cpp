// The tween update and its registration with the runtime.
#include "engine/tween/TweenManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

void TweenManager::Install() {
    if (s_installed) return;
    Runtime* runtime = Runtime::Get();
    if (!runtime) return;
    s_installed = true;
    runtime->AddHook(Phase::PostUpdate, kUpdateOrder, &TweenManager::Update);
    runtime->AddHook(Phase::Shutdown, 0, &TweenManager::Shutdown);
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return;
    Install();
    tween->createdFrame = Time::frameCount();
    (s_updating ? s_added : s_active).push_back(std::move(tween));
}

int TweenManager::activeCount() {
    int n = 0;
    for (const auto& t : s_active)
        if (!t->finished() && !t->inSequence) ++n;
    for (const auto& t : s_added)
        if (!t->finished() && !t->inSequence) ++n;
    return n;
}

void TweenManager::KillAll(bool complete) {
    // Copied: completion callbacks may start or kill tweens.
    auto all = s_active;
    all.insert(all.end(), s_added.begin(), s_added.end());
    for (auto& t : all)
        if (!t->inSequence) t->Kill(complete);
}

void TweenManager::Update() {
    const double dt = Time::deltaTime();
    const auto frame = Time::frameCount();
    s_updating = true;
    const size_t n = s_active.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore* t = s_active[i].get();
        if (t->inSequence || t->finished()) continue;
        // A paused tween whose target is gone goes too; it could never play again.
        if (t->TargetLost()) {
            t->Kill(false);
            continue;
        }
        if (t->paused) continue;
        // A tween made earlier in this frame starts now, at zero.
        try {
            t->Step(t->createdFrame == frame ? 0.0 : dt);
        } catch (...) {
            Log::Exception(std::current_exception());
            t->Kill(false);
        }
    }
    s_updating = false;
    std::erase_if(s_active, [](const std::shared_ptr<TweenCore>& t) {
        return t->finished() || t->inSequence;
    });
    if (!s_added.empty()) {
        for (auto& t : s_added) s_active.push_back(std::move(t));
        s_added.clear();
    }
}

void TweenManager::Shutdown() {
    s_active.clear();
    s_added.clear();
    s_updating = false;
    s_installed = false;
}

}  // namespace Engine
