// Device set-up, pausing and the null device's clock.
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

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

void AudioSystem::Install() {
    if (s_installed) return;
    Runtime* runtime = Runtime::Get();
    if (!runtime) return;
    s_installed = true;
    s_clock = 0;
    s_paused = false;
    s_playCounts.clear();
    s_gainLimit = 1.f;
    runtime->AddHook(Phase::Input, kClockOrder, &AudioSystem::Advance);
    runtime->AddHook(Phase::Shutdown, 10, &AudioSystem::Shutdown);

    const char* reason = "headless run";
    if (!runtime->headless()) {
        ALCdevice* device = alcOpenDevice(nullptr);
        ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
        if (context && alcMakeContextCurrent(context)) {
            s_device = device;
            s_context = context;
            if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) {
                const ALfloat limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
                if (limit > 1.f) s_gainLimit = limit;
            }
            Log::Info("Audio: {}", alcGetString(device, ALC_DEVICE_SPECIFIER));
            return;
        }
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        reason = "no audio device";
    }
    if (!s_saidNull) {
        s_saidNull = true;
        if (runtime->headless())
            Log::Info("Audio: {}, sounds play silently on the null device", reason);
        else
            Log::Warning("Audio: {}, sounds play silently on the null device", reason);
    }
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == s_paused) return;
    s_paused = paused;
    if (!s_device) return;  // the null device's clock simply stands still
    auto* device = static_cast<ALCdevice*>(s_device);
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        auto pause =
            reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        if (pause && resume) {
            paused ? pause(device) : resume(device);
            return;
        }
    }
    for (AudioSource* s : s_sources) s->SetDevicePaused(paused);
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(s_sources.begin(), s_sources.end(), source) == s_sources.end())
        s_sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    std::erase(s_sources, source);
}

void AudioSystem::Advance() {
    if (!s_paused) s_clock += Time::unscaledDeltaTime();
}

void AudioSystem::Shutdown() {
    for (AudioSource* s : s_sources) s->ReleaseDevice();
    s_sources.clear();
    if (s_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(s_context));
    }
    if (s_device) alcCloseDevice(static_cast<ALCdevice*>(s_device));
    s_context = s_device = nullptr;
    ++s_generation;
    s_installed = false;
    s_paused = false;
    s_clock = 0;
}

}  // namespace Engine
