/*
 * Runs coroutines on behalf of scripts: each suspends with a note in its RoutineState of what it
 * waits for, and the scheduler resumes it when that frame, step, time or other routine has come.
 * Start and StartNested pass the handle to Adopt, and from then on the scheduler destroys the
 * coroutine. Finish only marks an entry as finished; Compact erases such entries after a resume
 * pass, so indexes hold while running routines start or stop others. Blocks of up to 2 KB are
 * recycled through free lists, one set per thread.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Script.h"
#include "engine/reactive/ErrorBoundary.h"

namespace Engine {

namespace detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer each block goes back to the heap, so that a use after free is reported
// rather than hidden by reuse.
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks in steps of 64 bytes up to 2 KB; a larger frame is rare and goes to the heap.
constexpr std::size_t kGrain = 64, kClasses = 32, kKeptPerClass = 256;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, never destroyed: a routine may still end while statics go at exit. What the
// lists hold when a thread ends stays with the process.
struct FreeLists {
    // Each list links free blocks of one size class through their own first bytes.
    FreeBlock* head[kClasses];
    std::size_t count[kClasses];
};

FreeLists& Lists() {
    // Per thread, so no lock is needed; a block freed on another thread joins that thread's list.
    thread_local constinit FreeLists lists{};
    return lists;
}

std::size_t ClassOf(std::size_t size) {
    // Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31. Size 0 wraps round to a huge class
    // and so takes the heap path, both here and on freeing.
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* AllocateRoutineBlock(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    FreeLists& lists = Lists();
    if (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        --lists.count[c];
        return b;
    }
    // Allocates the full size of the class, not just `size`: 100 bytes take a 128-byte block,
    // which can later serve any request from 65 to 128.
    return ::operator new((c + 1) * kGrain);
}

void FreeRoutineBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    // `size` must fall in the same class as at allocation, or the block would be handed out later
    // for requests it can't hold.
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(block);
        return;
    }
    FreeLists& lists = Lists();
    if (lists.count[c] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    lists.head[c] = new (block) FreeBlock{lists.head[c]};
    ++lists.count[c];
}

}  // namespace detail

// Called inside the coroutine's own catch: the routine ends, its script is reported and
// disabled like any other callback that throws.
void Routine::promise_type::unhandled_exception() {
    detail::ReportEscapedException(state ? state->host : nullptr, "a routine");
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        // Emptied so that only one Routine destroys the coroutine.
        o._h = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_h) _h.destroy();
}

bool Routine::await_suspend(Handle parent) {
    // Release gives up ownership, so this Routine's destructor no longer destroys the child.
    return RoutineScheduler::Current()->StartNested(parent, Release());
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished;
}

void RoutineHandle::Stop() {
    if (auto s = _state.lock())
        if (auto* sched = RoutineScheduler::Current()) sched->Stop(s);
}

void RoutineHandle::await_suspend(Routine::Handle waiter) {
    RoutineState* w = waiter.promise().state;
    w->wait = RoutineWait::Routine;
    // A weak reference: waiting on a routine doesn't keep its state alive.
    w->awaiting = _state;
}

void NextFrame::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineWait::Frame;
    s->waitSerial = RoutineScheduler::Current()->frame;
}

void NextFixedStep::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineWait::FixedStep;
    s->waitSerial = RoutineScheduler::Current()->step;
}

void WaitSeconds::await_suspend(Routine::Handle h) {
    RoutineScheduler* sched = RoutineScheduler::Current();
    RoutineState* s = h.promise().state;
    s->wait = RoutineWait::Seconds;
    // Noting the current frame means that even a wait of zero seconds lasts until the next one.
    s->waitSerial = sched->frame;
    s->wakeTime = sched->time + seconds;
}

// --- scheduler -------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    DestroyAll();
}

std::shared_ptr<RoutineState> RoutineScheduler::Adopt(Script* host, Routine::Handle h) {
    auto s = std::allocate_shared<RoutineState>(detail::RoutineBlockAllocator<RoutineState>());
    s->handle = h;
    s->host = host;
    // A plain pointer, valid because the list holds the state until the coroutine has been
    // destroyed.
    h.promise().state = s.get();
    _routines.push_back(s);
    return s;
}

RoutineHandle RoutineScheduler::Start(Script* host, Routine routine) {
    if (!routine.valid()) return {};
    if (!host || !host->IsAlive() || !host->gameObject()->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the game object '{}' is inactive",
                   host ? host->gameObject()->name() : std::string("(none)"));
        return {};
    }
    auto s = Adopt(host, routine.Release());
    // The first stretch runs right here, before the caller has its handle; a routine that never
    // suspends is already finished on return.
    Resume(s);
    return RoutineHandle(s);
}

// Returns what await_suspend needs: true leaves the parent suspended, false lets it carry on at
// once. The child takes the parent's host, so StopAll reaches both.
bool RoutineScheduler::StartNested(Routine::Handle parent, Routine::Handle child) {
    RoutineState* p = parent.promise().state;
    auto c = Adopt(p->host, child);
    c->nestedParent = p;
    Resume(c);
    if (p->stopRequested) return true;  // the child stopped us: go no further
    if (c->finished) return false;      // ran to its end at once: carry on
    // Set only after the child's first stretch; had the parent been marked as waiting earlier, a
    // child finishing at once would resume it from Finish while it is still in its own await.
    p->wait = RoutineWait::Routine;
    p->awaiting = c;
    return true;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    // Cleared first, since the next await the coroutine reaches writes its own wait.
    s->wait = RoutineWait::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    // A stop asked for during the run takes effect here, once the coroutine is suspended or done
    // and may be destroyed.
    if (s->handle.done() || s->stopRequested) Finish(s);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    // Set before the destroy, because destructors of the coroutine's locals may call Stop again
    // and must find nothing left to do.
    s->finished = true;
    if (s->handle) s->handle.destroy();
    s->handle = {};
    _dirty = true;
    // A routine awaited in place is part of this one and ends with it.
    if (s->wait == RoutineWait::Routine)
        if (auto child = s->awaiting.lock(); child && child->nestedParent == s.get()) Stop(child);
    // Whoever waits on this routine goes on now, in start order.
    for (size_t i = 0; i < _routines.size(); ++i) {
        // A copy, not a reference: a resumed routine may start another and make the vector
        // reallocate.
        std::shared_ptr<RoutineState> w = _routines[i];
        if (!w->finished && w->wait == RoutineWait::Routine && w->awaiting.lock() == s) Resume(w);
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    if (s->running) {
        // A coroutine that is still executing can't be destroyed, so the request is left for
        // Resume to carry out.
        s->stopRequested = true;
        return;
    }
    Finish(s);
}

void RoutineScheduler::StopAll(Script* host) {
    for (size_t i = 0; i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = _routines[i];
        if (s->host == host) Stop(s);
    }
}

void RoutineScheduler::ResumeFrame(uint64_t f, double t) {
    frame = f;
    time = t;
    // Routines started during the pass lie beyond n and are left for a later one; the second bound
    // covers a list that shrinks meanwhile.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n && i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = _routines[i];
        // Whoever began waiting in this very frame is skipped, so a loop on NextFrame runs once
        // per frame. The 1e-9 below absorbs rounding: ten steps of 0.1 add up to just under 1.0
        // and would otherwise miss a one-second wait by a frame.
        if (s->finished || s->waitSerial >= f) continue;
        if (s->wait == RoutineWait::Frame ||
            (s->wait == RoutineWait::Seconds && t + 1e-9 >= s->wakeTime))
            Resume(s);
    }
    Compact();
}

void RoutineScheduler::ResumeFixedStep(uint64_t st) {
    step = st;
    const size_t n = _routines.size();
    for (size_t i = 0; i < n && i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = _routines[i];
        if (!s->finished && s->wait == RoutineWait::FixedStep && s->waitSerial < st) Resume(s);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!_dirty) return;
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
    _dirty = false;
}

void RoutineScheduler::DestroyAll() {
    // Moved out first, so that destructors run by destroy() which call back into the scheduler
    // find an empty list and can't disturb this loop. Waiting routines are not resumed here,
    // unlike in Finish.
    auto all = std::move(_routines);
    _routines.clear();
    for (auto& s : all) {
        s->finished = true;
        if (s->handle) s->handle.destroy();
        s->handle = {};
    }
}

}  // namespace Engine
