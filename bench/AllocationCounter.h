// Counts every heap allocation of a benchmark executable, so a benchmark can show that its
// steady frames make none. It replaces the global operator new and delete: include it from
// the one source file of a benchmark executable, and from no other file.
//
// While `Bench::RecordSites(true)` is on, each allocation also records its call stack, and
// `Bench::PrintSites()` lists the stacks that allocated most: the way to find what to fix.
#pragma once
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Bench {
inline std::atomic<long long> g_allocations{0};
// Allocations made so far by the whole process.
inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

namespace detail {
constexpr int kDepth = 8;
constexpr int kSites = 2048;
struct Site {
    void* frames[kDepth];
    int depth;
    long long count;
};
inline Site g_sites[kSites];  // static storage: recording must not allocate itself
inline int g_siteCount = 0;
inline bool g_recording = false;
inline thread_local bool t_inside = false;

inline void Record() {
    if (!g_recording || t_inside) return;
    t_inside = true;
    void* frames[kDepth + 2];
    const int n = ::backtrace(frames, kDepth + 2) - 2;  // drop Record and operator new
    if (n > 0) {
        int i = 0;
        for (; i < g_siteCount; ++i)
            if (g_sites[i].depth == n && std::memcmp(g_sites[i].frames, frames + 2,
                                                     sizeof(void*) * static_cast<size_t>(n)) == 0)
                break;
        if (i == g_siteCount && g_siteCount < kSites) {
            std::memcpy(g_sites[i].frames, frames + 2, sizeof(void*) * static_cast<size_t>(n));
            g_sites[i].depth = n;
            g_sites[i].count = 0;
            ++g_siteCount;
        }
        if (i < g_siteCount) ++g_sites[i].count;
    }
    t_inside = false;
}
}  // namespace detail

inline void RecordSites(bool on) {
    if (on) {  // backtrace loads its unwinder on first use, which allocates: do that now
        void* warm[2];
        ::backtrace(warm, 2);
    }
    detail::g_recording = on;
}

// One frame of backtrace_symbols ("file(mangled+0x12) [0x...]"), demangled and cut short.
inline void PrintFrame(const char* frame) {
    const char* open = std::strchr(frame, '(');
    const char* plus = open ? std::strchr(open, '+') : nullptr;
    if (!open || !plus || plus == open + 1) {
        std::printf("      %s\n", frame);
        return;
    }
    char mangled[512];
    const size_t n = std::min(sizeof mangled - 1, static_cast<size_t>(plus - open - 1));
    std::memcpy(mangled, open + 1, n);
    mangled[n] = 0;
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::printf("      %.160s\n", status == 0 && name ? name : mangled);
    std::free(name);
}

// The `top` call stacks that allocated most, with their counts (the executable needs its
// symbols exported, ENABLE_EXPORTS, for names).
inline void PrintSites(int top = 8) {
    const bool was = detail::g_recording;
    detail::g_recording = false;
    auto* sites = detail::g_sites;
    std::sort(sites, sites + detail::g_siteCount,
              [](const detail::Site& a, const detail::Site& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(top, detail::g_siteCount); ++i) {
        std::printf("  %lld allocations from:\n", sites[i].count);
        char** names = ::backtrace_symbols(sites[i].frames, sites[i].depth);
        for (int f = 0; f < sites[i].depth; ++f) PrintFrame(names ? names[f] : "?");
        std::free(names);
    }
    detail::g_recording = was;
}
}  // namespace Bench

void* operator new(std::size_t size) {
    Bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    Bench::detail::Record();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
