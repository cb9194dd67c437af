// Counting only part of a benchmark under callgrind: run it as
// `valgrind --tool=callgrind --collect-atstart=no bench_...` and each BENCH_COLLECT() turns
// the counting on or off. Outside callgrind (or without valgrind's headers) it does nothing.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_COLLECT()
#endif
