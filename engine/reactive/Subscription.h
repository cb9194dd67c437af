// Handle of one subscription. Dispose ends it; it is idempotent, harmless once the stream
// is gone, and nothing happens when the handle goes out of scope.
#pragma once
#include <memory>
#include <vector>

namespace Engine {

namespace detail {
struct SubscriptionSlot {
    bool active = true;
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
        return s && s->active;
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
