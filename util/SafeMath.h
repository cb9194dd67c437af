// Integer sums for game values (money, power) that stop at the int limits instead of
// overflowing, so an absurd amount can never wrap a counter round to a negative one.
#pragma once
#include <climits>

namespace Dustdash::Util {

class SafeMath {
public:
    SafeMath() = delete;

    static int AddClamped(int a, int b) {
        int sum = 0;
        if (!__builtin_add_overflow(a, b, &sum)) return sum;
        return b > 0 ? INT_MAX : INT_MIN;
    }
    static int SubtractClamped(int a, int b) {
        int diff = 0;
        if (!__builtin_sub_overflow(a, b, &diff)) return diff;
        return b < 0 ? INT_MAX : INT_MIN;
    }
};

}  // namespace Dustdash::Util
