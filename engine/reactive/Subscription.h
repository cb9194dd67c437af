// Handle of one subscription. Dispose ends it; it is idempotent, harmless once the stream
// is gone, and nothing happens when the handle goes out of scope.
#pragma once
#include <memory>
#include <vector>

#include "engine/reactive/Lifetime.h"

namespace Engine {

class Object;

namespace detail {
struct SubscriptionSlot {
    bool active = true;
    // The life of the object whose code the callback runs; once it is over the callback is
    // never called again, whether or not anyone disposed of the handle.
    std::shared_ptr<const Lifetime> life;
    // The owner itself, for the error boundary's report (read only while `life` says alive).
    const Object* ownerObject = nullptr;
    bool OwnerGone() const { return life && !life->alive; }
    const Object* LiveOwner() const { return life && life->alive ? ownerObject : nullptr; }
    virtual ~SubscriptionSlot() = default;
    // Lets the stream drop the slot from its list (called only while the stream lives).
    virtual void OnDisposed() {}
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::SubscriptionSlot> slot) : _slot(std::move(slot)) {}

    void Dispose() {
        if (auto s = _slot.lock()) {
            if (s->active) {
                s->active = false;
                s->OnDisposed();
            }
        }
        _slot.reset();
    }
    bool IsActive() const {
        auto s = _slot.lock();
        return s && s->active && !s->OwnerGone();
    }

    // Ties the subscription to `owner` (any engine object: a component, a game object):
    // it ends when the owner is destroyed, awake or not, active or not. A component that
    // subscribes with a callback reaching itself writes `.AddTo(*this)`.
    template <class Owner>
    Subscription& AddTo(const Owner& owner) & {
        Bind(owner.ControlBlock(), &owner);
        return *this;
    }
    template <class Owner>
    Subscription AddTo(const Owner& owner) && {
        Bind(owner.ControlBlock(), &owner);
        return std::move(*this);
    }
    void Bind(std::shared_ptr<const Lifetime> life, const Object* owner = nullptr) {
        if (auto s = _slot.lock()) {
            s->life = std::move(life);
            s->ownerObject = owner;
        }
    }

private:
    std::weak_ptr<detail::SubscriptionSlot> _slot;
};

// Disposes of every handle it holds at once.
class CompositeSubscription {
public:
    void Add(Subscription s) { _items.push_back(std::move(s)); }
    CompositeSubscription& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    void Dispose() {
        auto items = std::move(_items);
        _items.clear();
        for (auto& s : items) s.Dispose();
    }
    size_t size() const { return _items.size(); }

private:
    std::vector<Subscription> _items;
};

}  // namespace Engine
