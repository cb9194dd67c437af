// Haptic feedback for any part of the game: seven kinds, one at a time or as a series at a
// fixed interval. Mapping a kind onto the device is the haptics library's business.
#pragma once
#include <cstdint>
#include <span>

namespace Bexlo {

class Vibration {
public:
    // The haptics library's own numbering, in the same order.
    enum class Type : int32_t {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
    };

    static void Selection();
    static void Success();
    static void Warning();
    static void Failure();
    static void LightImpact();
    static void MediumImpact();
    static void HeavyImpact();

    // A value outside the seven kinds plays nothing.
    static void Vibrate(Type vibType);
    // `count` feedbacks of `vib`, `interval` seconds of game time apart, the first at once.
    // A negative count is an error: logged, nothing plays.
    static void Vibrate(Type vib, int count, float interval);
    // The feedbacks of `vibs` in order, `interval` seconds apart, the first at once; the
    // sequence runs by itself.
    static void Vibrate(std::span<const Type> vibs, float interval);
};

}  // namespace Bexlo
