// The audio device: OpenAL Soft when a device opens, else a null device that keeps the
// same timing without sound (headless runs always use it). The game never fails for lack
// of audio.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace Engine {

class AudioSource;

class AudioSystem {
public:
    // Opens the device for the current runtime; idempotent (the first source calls it).
    static void Install();
    static bool installed();
    // True while sounds play on a real device.
    static bool deviceOpen();
    // Stops (and resumes) every sound, for when the window loses focus.
    static void SetPaused(bool paused);
    static bool paused();
    // How often each clip (by name) has been started since the device opened, on the real
    // device and the null one alike: what a headless run or a test can see of its sounds.
    static const std::map<std::string, int>& playCounts();
    // The largest source gain the device applies (1 without the gain-clamp extension).
    static float gainLimit();

    // --- used by AudioClip and AudioSource ---------------------------------------------
    // Seconds of unscaled time the audio has run, standing still while paused: the clock of
    // the null device.
    static double clock();
    // Changes whenever a device closes, so that buffers of an old device are not reused.
    static unsigned generation() { return s_generation; }
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void RecordPlay(const std::string& clipName);

    // The device and sources of one runtime (see RuntimeSystem).
    struct State;

private:
    // Process-wide on purpose: clips outlive runtimes and must tell old devices' buffers.
    static inline unsigned s_generation = 1;
};

}  // namespace Engine
