// Each runtime's queue of pointer input.
#include "engine/platform/PlatformEvents.h"

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
// Keeps one pointer event list per runtime: Push appends to the current runtime's list, Pending
// shows it without emptying it, and Clear empties it.
struct Queue : RuntimeSystem {
    explicit Queue(Runtime&) {}
    std::vector<PointerInput> events;
};

}  // namespace

void PlatformEvents::Push(const PointerInput& e) {
    if (Queue* q = Runtime::CurrentSystem<Queue>()) q->events.push_back(e);
}

const std::vector<PointerInput>& PlatformEvents::Pending() {
    // Outlives the call, so the returned reference stays valid without a queue.
    static const std::vector<PointerInput> none;
    const Queue* q = Runtime::FindCurrentSystem<Queue>();
    return q ? q->events : none;
}

void PlatformEvents::Clear() {
    if (Queue* q = Runtime::FindCurrentSystem<Queue>()) q->events.clear();
}

}  // namespace Engine
