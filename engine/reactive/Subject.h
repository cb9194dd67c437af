// Publish-subscribe streams. Emission is synchronous, in subscription order. A subscriber
// may dispose of itself or others and subscribe anew while a value is being delivered:
// a disposed subscriber that has not been reached yet is skipped, and a subscription made
// during delivery first sees the next value.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/ErrorBoundary.h"
#include "engine/reactive/Subscription.h"

namespace Engine {

template <class T>
class IObservable {
public:
    virtual ~IObservable() = default;
    virtual Subscription Subscribe(std::function<void(const T&)> onNext) = 0;
};

template <class T>
class Subject : public IObservable<T> {
public:
    Subject() : _state(std::make_shared<State>()) {}
    ~Subject() override { Complete(); }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    Subscription Subscribe(std::function<void(const T&)> onNext) override {
        // Subscribers whose owner is gone go here too, so a long-lived stream that rarely
        // emits does not gather one dead slot per reload.
        if (_state->depth == 0) _state->Compact();
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(onNext);
        slot->owner = _state;
        _state->slots.push_back(slot);
        return Subscription(slot);
    }

    // Forwards every value of `source` to this subject, for as long as both live.
    Subscription SubscribeTo(IObservable<T>& source) {
        std::weak_ptr<State> target = _state;
        return source.Subscribe([target](const T& v) {
            if (auto s = target.lock()) Emit(*s, v);
        });
    }

    void OnNext(const T& value) { Emit(*_state, value); }

    // Drops every subscriber; their handles become inert.
    void Complete() {
        auto slots = std::move(_state->slots);
        _state->slots.clear();
        for (auto& s : slots) s->active = false;
    }

    bool HasObservers() const {
        for (auto& s : _state->slots)
            if (s->active && !s->OwnerGone()) return true;
        return false;
    }

private:
    struct State;
    struct Slot : detail::SubscriptionSlot {
        std::function<void(const T&)> fn;
        std::weak_ptr<State> owner;
        void OnDisposed() override {
            if (auto s = owner.lock()) {
                s->dirty = true;
                if (s->depth == 0) s->Compact();
            }
        }
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int depth = 0;
        bool dirty = false;
        void Compact() {
            std::erase_if(slots, [](const std::shared_ptr<Slot>& s) {
                if (s->OwnerGone()) s->active = false;
                return !s->active;
            });
            dirty = false;
        }
    };

    static void Emit(State& state, const T& value) {
        // Keep the state alive even if a subscriber destroys the subject's owner.
        std::shared_ptr<State> keep;
        if (!state.slots.empty()) keep = state.slots.front()->owner.lock();
        const size_t n = state.slots.size();
        ++state.depth;
        for (size_t i = 0; i < n && i < state.slots.size(); ++i) {
            // Hold the slot: the callback may dispose of it (and of its own closure's owner).
            std::shared_ptr<Slot> slot = state.slots[i];
            if (!slot->active) continue;
            if (slot->OwnerGone()) {
                // Its owner was destroyed: the callback would reach freed memory.
                slot->active = false;
                state.dirty = true;
                continue;
            }
            Guard(slot->LiveOwner(), "a stream subscription", [&] { slot->fn(value); });
        }
        --state.depth;
        if (state.depth == 0 && state.dirty) state.Compact();
    }

    std::shared_ptr<State> _state;
};

}  // namespace Engine
