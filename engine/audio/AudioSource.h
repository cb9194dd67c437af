// A sound player on a game object: one clip at a time, with loop, pitch and volume (a
// linear gain, which may exceed 1). Without an audio device it keeps the same timing silently: the
// play position advances with unscaled time at its pitch and the sound ends with its clip.
#pragma once
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip.shared(); }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);  // 0 to 3
    float volume() const { return _volume; }
    // A linear gain of 0 or more; above 1 the sound is amplified as far as the device
    // allows (a non-finite gain is silence).
    void SetVolume(float volume);
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // From the start of the clip; nothing without a clip.
    void Play();
    void Stop();
    bool isPlaying() const;
    // The play position in seconds of the clip; 0 when stopped.
    float time() const;
    void SetTime(float seconds);

    // --- used by the audio system ------------------------------------------------------
    void SetDevicePaused(bool paused);
    void ReleaseDevice();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The null device's position, and the real source's settings.
    double NullPosition() const;
    void Anchor();
    void ApplySettings();

    AssetRef<AudioClip> _clip;
    bool _playOnAwake = true;
    bool _loop = false;
    float _pitch = 1.f;
    float _volume = 1.f;

    unsigned _source = 0;  // the OpenAL source, 0 on the null device
    unsigned _sourceGeneration = 0;
    bool _playing = false;  // null device: started and not stopped
    double _anchorClock = 0, _anchorPosition = 0;
    bool _pausedByDevice = false;
    DD_FIELDS(AudioSource)
};

}  // namespace Engine
