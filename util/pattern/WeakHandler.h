// Stream callbacks for states: a state hands out handlers that reach it only while it still exists,
// since a stream may outlive the state that subscribed to it.
#pragma once
#include <functional>
#include <memory>

namespace Dustdash::Util::Pattern {

// `self` must be owned by a std::shared_ptr (states always are); `Owner` is the class that derives
// from std::enable_shared_from_this.
template <class Owner, class Self, class A>
std::function<void(const A&)> WeakHandler(Self* self, void (Self::*method)(const A&)) {
    std::weak_ptr<Owner> weak = static_cast<Owner*>(self)->weak_from_this();
    return [weak, method](const A& value) {
        if (auto owner = weak.lock()) (static_cast<Self*>(owner.get())->*method)(value);
    };
}

}  // namespace Dustdash::Util::Pattern
