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

struct State {
    std::vector<Haptics::Played> history;
    bool hooked = false;
    bool triedDevice = false;
    SDL_Haptic* device = nullptr;
    bool ownsSubsystem = false;
};

State& S() {
    static State s;
    return s;
}

void Shutdown() {
    State& s = S();
    if (s.device) SDL_HapticClose(s.device);
    if (s.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
    s = State{};
}

// The device's own motor, opened once, only where the platform layer runs SDL (headless
// runs and tests touch no hardware).
SDL_Haptic* Device() {
    State& s = S();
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

void RumbleController(int controllerId, const Pulse& p) {
    if (!Device() && !S().ownsSubsystem) return;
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
    State& s = S();
    if (!s.hooked)
        if (Runtime* runtime = Runtime::Get()) {
            s.hooked = true;
            runtime->AddHook(Phase::Shutdown, 0, &Shutdown);
        }
    if (s.history.size() >= kHistorySize) s.history.erase(s.history.begin());
    s.history.push_back({type, defaultToRegularVibrate, allowControllerRumble,
                         routineHost != nullptr, controllerId, Time::timeAsDouble()});
    Log::Info("Haptics: {}", Name(type));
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
    if (SDL_Haptic* d = Device()) SDL_HapticRumblePlay(d, p.strength, p.millis);
    if (allowControllerRumble) RumbleController(controllerId, p);
}

const std::vector<Haptics::Played>& Haptics::history() {
    return S().history;
}
void Haptics::ClearHistory() {
    S().history.clear();
}

}  // namespace Engine::Sdk
