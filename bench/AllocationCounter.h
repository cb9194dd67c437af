// Counts every heap allocation of a benchmark executable, so a benchmark can show that its
// steady frames make none. It replaces the global operator new and delete: include it from
// the one source file of a benchmark executable, and from no other file.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace Bench {
inline std::atomic<long long> g_allocations{0};
// Allocations made so far by the whole process.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace Bench

void* operator new(std::size_t size) {
    Bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
