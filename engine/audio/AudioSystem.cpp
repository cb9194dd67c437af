// Device set-up, pausing and the null device's clock.
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
// The browser's OpenAL has the pause extension but ships no alext.h (nor the gain-clamp
// extension, which it reports absent).
using LPALCDEVICEPAUSESOFT = void (*)(ALCdevice*);
using LPALCDEVICERESUMESOFT = void (*)(ALCdevice*);
#define AL_GAIN_LIMIT_SOFT 0x200E
#else
#include <AL/alext.h>
#endif

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
// After the input update and the UI events, before Update: sounds started in the last
// frame's Update have played for this frame's time.
constexpr int kClockOrder = 900;
bool s_saidNull = false;  // the null device is announced once a process
}  // namespace

struct AudioSystem::State : RuntimeSystem {
    explicit State(Runtime& runtime);
    ~State() override;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool paused = false;
    double clock = 0;
    float gainLimit = 1.f;
    std::map<std::string, int> playCounts;
    // Not owned: sources add themselves in Awake and take themselves out in OnDestroy.
    std::vector<AudioSource*> sources;
};

AudioSystem::State::State(Runtime& runtime) {
    runtime.AddHook(Phase::Input, kClockOrder, [this] {
        // Adds the frame's unscaled time, so slow motion or a stopped game time does not hold back
        // sounds on the null device.
        if (!paused) clock += Time::unscaledDeltaTime();
    });
    // The sources let go of their buffers while the device is still open.
    runtime.AddHook(Phase::Shutdown, 10, [this] {
        for (AudioSource* s : sources) s->ReleaseDevice();
        // Emptied so that the destructor does not go through these sources a second time.
        sources.clear();
    });

    const char* reason = "headless run";
    if (!runtime.headless()) {
        ALCdevice* dev = alcOpenDevice(nullptr);
        ALCcontext* ctx = dev ? alcCreateContext(dev, nullptr) : nullptr;
        // The members are set only once the context is current. A failure at any step leaves both
        // null, which is what deviceOpen() reads as the null device.
        if (ctx && alcMakeContextCurrent(ctx)) {
            device = dev;
            context = ctx;
            if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) {
                const ALfloat limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
                // The limit is only ever raised, so a smaller answer leaves it at 1.
                if (limit > 1.f) gainLimit = limit;
            }
            Log::Info("Audio: {}", alcGetString(dev, ALC_DEVICE_SPECIFIER));
            return;
        }
        // The context goes before its device, since a device cannot be closed while it still has
        // contexts.
        if (ctx) alcDestroyContext(ctx);
        if (dev) alcCloseDevice(dev);
        reason = "no audio device";
    }
    if (!s_saidNull) {
        s_saidNull = true;
        // A headless run expects silence, so it is plain information; elsewhere a missing device
        // deserves a warning.
        if (runtime.headless())
            Log::Info("Audio: {}, sounds play silently on the null device", reason);
        else
            Log::Warning("Audio: {}, sounds play silently on the null device", reason);
    }
}

AudioSystem::State::~State() {
    for (AudioSource* s : sources) s->ReleaseDevice();
    if (context) {
        // A context must not be current when it is destroyed, so it is let go first, then
        // destroyed, then its device is closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
    // From here on, source ids and buffers stamped with the old number no longer match and are
    // made anew on the next device.
    ++s_generation;
}

void AudioSystem::Install() {
    // Asking for the state is enough, as its constructor opens the device.
    Runtime::CurrentSystem<State>();
}

namespace {
// Looks for the state of the current runtime and gives null when there is no runtime or no audio
// in it. The getters below then answer with defaults: closed, not paused, clock 0, gain limit 1.
const AudioSystem::State* Installed() {
    const Runtime* rt = Runtime::Get();
    return rt ? rt->FindSystem<AudioSystem::State>() : nullptr;
}
}  // namespace

bool AudioSystem::installed() {
    return Installed() != nullptr;
}
bool AudioSystem::deviceOpen() {
    const State* st = Installed();
    return st && st->device;
}
bool AudioSystem::paused() {
    const State* st = Installed();
    return st && st->paused;
}
double AudioSystem::clock() {
    const State* st = Installed();
    return st ? st->clock : 0.0;
}
float AudioSystem::gainLimit() {
    const State* st = Installed();
    return st ? st->gainLimit : 1.f;
}
const std::map<std::string, int>& AudioSystem::playCounts() {
    // The result is a reference, so the empty answer has to outlive the call.
    static const std::map<std::string, int> none;
    const State* st = Installed();
    return st ? st->playCounts : none;
}
void AudioSystem::RecordPlay(const std::string& clipName) {
    // A name not seen before starts at 0, so its first play counts 1.
    if (State* st = Runtime::CurrentSystem<State>()) ++st->playCounts[clipName];
}

void AudioSystem::SetPaused(bool paused) {
    State* st = Runtime::CurrentSystem<State>();
    if (!st || paused == st->paused) return;
    st->paused = paused;
    ALCdevice* device = st->device;
    if (!device) return;  // the null device's clock simply stands still
    // Pausing the whole device leaves each source in its playing state, so nothing has to be
    // marked per source.
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        auto pause =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        // Both functions are needed, or a paused device could not be resumed; otherwise the
        // sources are paused one by one.
        if (pause && resume) {
            paused ? pause(device) : resume(device);
            return;
        }
    }
    for (AudioSource* s : st->sources) s->SetDevicePaused(paused);
}

void AudioSystem::Register(AudioSource* source) {
    State* st = Runtime::CurrentSystem<State>();
    // A source registered twice is kept once.
    if (st && std::find(st->sources.begin(), st->sources.end(), source) == st->sources.end())
        st->sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    const Runtime* rt = Runtime::Get();
    // Looks the state up instead of asking for it, so that destroying a source does not set up
    // audio.
    if (State* st = rt ? rt->FindSystem<State>() : nullptr) std::erase(st->sources, source);
}

}  // namespace Engine
