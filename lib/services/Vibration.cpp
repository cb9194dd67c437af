// Each kind is one one-shot call of the haptics library with its options fixed: no plain
// vibration as a fallback, no controller rumble, no routine host, controller -1.
#include "lib/services/Vibration.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/Haptics.h"
#include "engine/tween/Sequence.h"

namespace Bexlo {
namespace {

void Play(Engine::Sdk::HapticType type) {
    Engine::Sdk::Haptics::Trigger(type, false, false, nullptr, -1);
}

}  // namespace

void Vibration::Selection() {
    Play(Engine::Sdk::HapticType::Selection);
}
void Vibration::Success() {
    Play(Engine::Sdk::HapticType::Success);
}
void Vibration::Warning() {
    Play(Engine::Sdk::HapticType::Warning);
}
void Vibration::Failure() {
    Play(Engine::Sdk::HapticType::Failure);
}
void Vibration::LightImpact() {
    Play(Engine::Sdk::HapticType::LightImpact);
}
void Vibration::MediumImpact() {
    Play(Engine::Sdk::HapticType::MediumImpact);
}
void Vibration::HeavyImpact() {
    Play(Engine::Sdk::HapticType::HeavyImpact);
}

void Vibration::Vibrate(Type vibType) {
    switch (vibType) {
        case Type::Selection:
            Selection();
            break;
        case Type::Success:
            Success();
            break;
        case Type::Warning:
            Warning();
            break;
        case Type::Failure:
            Failure();
            break;
        case Type::LightImpact:
            LightImpact();
            break;
        case Type::MediumImpact:
            MediumImpact();
            break;
        case Type::HeavyImpact:
            HeavyImpact();
            break;
    }
}

void Vibration::Vibrate(Type vib, int count, float interval) {
    // Tested before the cast below: -1 as a size_t is the largest value the type holds, and the
    // vector would be asked for that many elements. A count of 0 passes and builds an empty list,
    // so nothing plays.
    if (count < 0) {
        Engine::Log::Error("Vibration.Vibrate: count must not be negative (got {})", count);
        return;
    }
    const std::vector<Type> vibs(static_cast<size_t>(count), vib);
    Vibrate(vibs, interval);
}

void Vibration::Vibrate(std::span<const Type> vibs, float interval) {
    auto sequence = Engine::Sequence::Create();
    for (const Type vib : vibs) {
        // The kind is captured by value because the callbacks can run after this call has
        // returned, when the list behind the span, such as the counted overload's local vector, is
        // gone.
        sequence.AppendCallback([vib] { Vibrate(vib); });
        sequence.AppendInterval(interval);
    }
}

}  // namespace Bexlo
