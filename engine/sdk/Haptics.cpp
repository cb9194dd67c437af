// Haptic feedback: recorded, and played on SDL's rumble where there is one.
#include "engine/sdk/Haptics.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine::Sdk {
namespace {

struct Pulse {
    float strength;   // 0..1
    uint32_t millis;  // length
};

// A short pulse per kind: selections tick, impacts grow with their weight, notifications
// last a little longer.
constexpr Pulse kPulses[] = {
    {0.25f, 12},   // Selection
    {0.55f, 60},   // Success
    {0.65f, 90},   // Warning
    {0.85f, 120},  // Failure
    {0.35f, 20},   // LightImpact
    {0.60f, 30},   // MediumImpact
    {0.95f, 45},   // HeavyImpact
};

// One runtime's haptics: what it was asked to play, and the device it opened.
struct State : RuntimeSystem {
    explicit State(Runtime& runtime) {
        runtime.AddHook(Phase::Shutdown, 0, [this] { Close(); });
    }
    ~State() override { Close(); }
    void Close() {
        if (device) SDL_HapticClose(device);
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
        device = nullptr;
        ownsSubsystem = false;
    }
    std::vector<Haptics::Played> history;
    bool triedDevice = false;
    SDL_Haptic* device = nullptr;
    bool ownsSubsystem = false;
};

// The device's own motor, opened once, only where the platform layer runs SDL (headless
// runs and tests touch no hardware).
SDL_Haptic* Device(State& s) {
    if (s.triedDevice) return s.device;
    s.triedDevice = true;
#ifdef __EMSCRIPTEN__
    return nullptr;  // a page has the browser's vibration instead (see Trigger)
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("Haptics: no haptic support: {}", SDL_GetError());
        return nullptr;
    }
    s.ownsSubsystem = true;
    if (SDL_NumHaptics() > 0) {
        s.device = SDL_HapticOpen(0);
        if (s.device && SDL_HapticRumbleInit(s.device) != 0) {
            SDL_HapticClose(s.device);
            s.device = nullptr;
        }
    }
    Log::Info("Haptics: {}", s.device ? "rumble motor found" : "no rumble motor");
    return s.device;
}

void RumbleController(State& s, int controllerId, const Pulse& p) {
    if (!Device(s) && !s.ownsSubsystem) return;
    const int index = controllerId < 0 ? 0 : controllerId;
    if (index >= SDL_NumJoysticks() || !SDL_IsGameController(index)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
        const auto level = static_cast<uint16_t>(p.strength * 0xFFFF);
        SDL_GameControllerRumble(c, level, level, p.millis);
        SDL_GameControllerClose(c);
    }
}

}  // namespace

const char* Haptics::Name(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "selection";
        case HapticType::Success:
            return "success";
        case HapticType::Warning:
            return "warning";
        case HapticType::Failure:
            return "failure";
        case HapticType::LightImpact:
            return "light impact";
        case HapticType::MediumImpact:
            return "medium impact";
        case HapticType::HeavyImpact:
            return "heavy impact";
    }
    return "unknown";
}

void Haptics::Trigger(HapticType type, bool defaultToRegularVibrate, bool allowControllerRumble,
                      Script* routineHost, int controllerId) {
    const int kind = static_cast<int>(type);
    if (kind < 0 || kind > 6) return;
    Log::Info("Haptics: {}", Name(type));
    State* current = Runtime::CurrentSystem<State>();
    if (!current) return;
    State& s = *current;
    if (s.history.size() >= kHistorySize) s.history.erase(s.history.begin());
    s.history.push_back({type, defaultToRegularVibrate, allowControllerRumble,
                         routineHost != nullptr, controllerId, Time::timeAsDouble()});
    const Pulse& p = kPulses[kind];
#ifdef __EMSCRIPTEN__
    // A page reaches the phone's motor through the browser, where it offers one: a pulse
    // of the kind's length (the browser has no strength).
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        p.millis);
#endif
    if (SDL_Haptic* d = Device(s)) SDL_HapticRumblePlay(d, p.strength, p.millis);
    if (allowControllerRumble) RumbleController(s, controllerId, p);
}

const std::vector<Haptics::Played>& Haptics::history() {
    static const std::vector<Played> none;
    const State* s = Runtime::FindCurrentSystem<State>();
    return s ? s->history : none;
}
void Haptics::ClearHistory() {
    if (State* s = Runtime::FindCurrentSystem<State>()) s->history.clear();
}

}  // namespace Engine::Sdk
