// The life flag shared by an object and everything that must not outlive it: references,
// subscriptions and tweens hold it and look before they reach the object.
#pragma once

namespace Engine {

struct Lifetime {
    bool alive = true;
};

}  // namespace Engine
