// Resumable routines: C++20 coroutines hosted by a script. A routine waits with co_await on
//   NextFrame{}          the next frame, after Update
//   NextFixedStep{}      the end of the next physics step
//   WaitSeconds{s}       s seconds of scaled game time
//   a RoutineHandle      another running routine, until it ends
//   a Routine            a nested routine, started at once on the same host
// It ends with its last step, when stopped, or when its host is destroyed or deactivated.
// Write routines as member functions or free functions taking their arguments by value:
// a lambda's captures do not live as long as its coroutine.
#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/Coro.h"

namespace Engine {

class Script;
class RoutineScheduler;
struct RoutineState;

namespace detail {
// Routine frames and states come from free lists kept by size, so that starting a routine
// in steady play (a popup's flight, a battery's hop) allocates nothing once one of its size
// has run before. Under the address sanitizer they go straight to the heap, where it can
// watch them.
void* AllocateRoutineBlock(std::size_t size);
void FreeRoutineBlock(void* block, std::size_t size) noexcept;

template <class T>
struct RoutineBlockAllocator {
    using value_type = T;
    RoutineBlockAllocator() = default;
    template <class U>
    RoutineBlockAllocator(const RoutineBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateRoutineBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeRoutineBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RoutineBlockAllocator<U>&) const noexcept {
        return true;
    }
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t size) { return detail::AllocateRoutineBlock(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineBlock(frame, size);
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_h); }
    Handle Release() {
        Handle h = _h;
        _h = {};
        return h;
    }

    // co_await on a routine runs it as a nested routine and waits for its end.
    bool await_ready() const noexcept { return !_h; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _h;
};

// What StartRoutine returns: tells whether the routine still runs, stops it, can be awaited.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const;
    void Stop();

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> _state;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace Engine
