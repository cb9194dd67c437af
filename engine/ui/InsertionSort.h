// A stable sort for the few elements the UI ranks every frame (the hits under the pointer,
// the canvases to draw): unlike std::stable_sort it asks the heap for no buffer.
#pragma once
#include <algorithm>
#include <iterator>

namespace Engine {

template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i)
        for (It j = i; j != first && less(*j, *std::prev(j)); --j) std::iter_swap(j, std::prev(j));
}

}  // namespace Engine
