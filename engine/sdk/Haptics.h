// Local stand-in of the haptics library: seven kinds of one-shot feedback. Each one is
// recorded (a log line and the history below) and, where the device has a rumble motor
// that SDL can drive, played on it; a game controller rumbles too when asked. Nothing
// happens elsewhere. Main thread only; the history ends with the runtime.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {
class Script;
}

namespace Engine::Sdk {

// The library's own numbering of the kinds.
enum class HapticType : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

class Haptics {
public:
    struct Played {
        HapticType type;
        bool defaultToRegularVibrate;
        bool allowControllerRumble;
        bool hadRoutineHost;
        int controllerId;
        double time;  // scaled game time when it was asked for
    };

    // One feedback of `type`. `defaultToRegularVibrate`: a plain vibration where the device
    // has no haptics; `allowControllerRumble`: also rumble game controller `controllerId`
    // (-1: the first one); `routineHost`: where timed patterns would run (unused here).
    // A value outside the seven kinds plays nothing.
    static void Trigger(HapticType type, bool defaultToRegularVibrate = false,
                        bool allowControllerRumble = false, Script* routineHost = nullptr,
                        int controllerId = -1);

    // The most recent feedbacks, oldest first (at most kHistorySize).
    static const std::vector<Played>& history();
    static constexpr size_t kHistorySize = 256;
    static void ClearHistory();
    static const char* Name(HapticType type);
};

}  // namespace Engine::Sdk
