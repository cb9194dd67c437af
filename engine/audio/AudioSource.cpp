// Playback on OpenAL, or timing alone on the null device.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>

#include "engine/audio/AudioSystem.h"

namespace Engine {

namespace {
// Gives the gain to hand to OpenAL: negative values become 0 and values above 1 stay. The finite
// test comes first because std::max would let infinity and NaN through.
float SafeGain(float gain) {
    return std::isfinite(gain) ? std::max(gain, 0.f) : 0.f;
}
}  // namespace

DD_COMPONENT(AudioSource) {
    f.Field("clip", &AudioSource::_clip);
    f.Field("playOnAwake", &AudioSource::_playOnAwake);
    f.Field("loop", &AudioSource::_loop);
    f.Field("pitch", &AudioSource::_pitch);
    f.Field("volume", &AudioSource::_volume);
}

void AudioSource::Awake() {
    AudioSystem::Install();
    AudioSystem::Register(this);
    // The fields may have been filled in by reflection, past the setters, so the setters' limits
    // are applied here again.
    _pitch = std::clamp(_pitch, 0.f, 3.f);
    _volume = SafeGain(_volume);
}

void AudioSource::OnEnable() {
    // This runs on each enable, and OnDisable stops the sound, so switching the component off and
    // on plays the clip from its start again.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseDevice();
    AudioSystem::Unregister(this);
}

void AudioSource::ReleaseDevice() {
    // A source id means something only to the device that made it, so it is deleted only while
    // that generation is still open. The fields are reset either way.
    if (_source && _sourceGeneration == AudioSystem::generation() && AudioSystem::deviceOpen()) {
        const ALuint s = _source;
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
    _source = 0;
    _playing = false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip.shared()) return;
    Stop();
    // OpenAL accepts a buffer change only on a source that is not playing, hence the Stop before
    // it. Detaching also ends the source's hold on the old clip's buffer.
    if (_source) alSourcei(_source, AL_BUFFER, 0);
    _clip = AssetRef<AudioClip>(std::move(clip));
}

void AudioSource::SetLoop(bool loop) {
    // The position within the current round stands, so a loop turned off plays that round
    // to its end; past the end a non-looping sound has already ended.
    Anchor();
    _loop = loop;
    if (_source) alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetPitch(float pitch) {
    // Banks the time played at the old pitch. After 2 s at pitch 1, one more second at pitch 2
    // gives 2 + 1 * 2 = 4; without the anchor all 3 s would count double, giving 6.
    Anchor();
    _pitch = std::clamp(pitch, 0.f, 3.f);
    // OpenAL wants a pitch above 0, so 0 becomes 0.001 here, while the null device uses 0 as it is
    // and stands still.
    if (_source) alSourcef(_source, AL_PITCH, std::max(_pitch, 1e-3f));
}

void AudioSource::SetVolume(float volume) {
    _volume = SafeGain(volume);
    if (_source) alSourcef(_source, AL_GAIN, _volume);
}

void AudioSource::ApplySettings() {
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);  // the game's sounds are not placed in 3D
    alSource3f(_source, AL_POSITION, 0, 0, 0);
    alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    alSourcef(_source, AL_PITCH, std::max(_pitch, 1e-3f));
    alSourcef(_source, AL_GAIN, _volume);
    // Lets a gain above 1 through where the device can amplify.
    alSourcef(_source, AL_MAX_GAIN, AudioSystem::gainLimit());
}

void AudioSource::Play() {
    if (!_clip) return;
    AudioSystem::Install();
    AudioSystem::RecordPlay(_clip->name());
    if (AudioSystem::deviceOpen()) {
        if (!_source || _sourceGeneration != AudioSystem::generation()) {
            ALuint s = 0;
            // Clears any older error, so that the check below tells only whether alGenSources
            // worked.
            alGetError();
            alGenSources(1, &s);
            _source = alGetError() == AL_NO_ERROR ? s : 0;
            _sourceGeneration = AudioSystem::generation();
        }
        if (_source) {
            alSourceStop(_source);
            ApplySettings();
            alSourcei(_source, AL_BUFFER, static_cast<ALint>(_clip->buffer()));
            alSourcePlay(_source);
            // A sound started during a pause waits at its start, and isPlaying still counts it as
            // playing.
            if (AudioSystem::paused()) alSourcePause(_source);
            return;
        }
    }
    // Reached without a device, and also when an open device could not give a source: the sound is
    // then timed by the clock alone.
    _playing = true;
    _anchorPosition = 0;
    _anchorClock = AudioSystem::clock();
}

void AudioSource::Stop() {
    _playing = false;
    // Forgets the pause, so that a later resume does not start a stopped sound.
    _pausedByDevice = false;
    if (_source) alSourceStop(_source);
}

double AudioSource::NullPosition() const {
    // Not wrapped or limited to the clip: anchored at 1.5 with pitch 0.5, two clock seconds later
    // it is 2.5, even in a 2 s clip.
    return _anchorPosition + (AudioSystem::clock() - _anchorClock) * static_cast<double>(_pitch);
}

void AudioSource::Anchor() {
    if (!_playing || _source) return;
    const double length = _clip ? _clip->lengthAsDouble() : 0;
    double position = NullPosition();
    // In a 3 s clip, position 7.5 becomes 1.5 when looping; without a loop it is past the end and
    // the sound is over. An empty clip skips the fmod, which would give NaN.
    if (_loop && length > 0) position = std::fmod(position, length);
    if (!_loop && position >= length) _playing = false;
    _anchorPosition = position;
    _anchorClock = AudioSystem::clock();
}

bool AudioSource::isPlaying() const {
    if (_source) {
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING ||
               (state == AL_PAUSED && (_pausedByDevice || AudioSystem::paused()));
    }
    if (!_playing || !_clip) return false;
    // A loop has no end, but an empty clip never counts as playing, which also keeps time() from
    // taking fmod by 0.
    return _loop ? _clip->samples() > 0 : NullPosition() < _clip->lengthAsDouble();
}

float AudioSource::time() const {
    if (_source) {
        ALfloat seconds = 0;
        alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
        return isPlaying() ? seconds : 0.f;
    }
    if (!isPlaying()) return 0.f;
    const double length = _clip->lengthAsDouble();
    const double position = NullPosition();
    return static_cast<float>(_loop ? std::fmod(position, length) : position);
}

void AudioSource::SetTime(float seconds) {
    if (!_clip) return;
    const double length = _clip->lengthAsDouble();
    const double at = std::clamp(static_cast<double>(seconds), 0.0, length);
    if (_source) {
        alSourcef(_source, AL_SEC_OFFSET, static_cast<ALfloat>(at));
        return;
    }
    // A sound that has already run out stays ended, as a stopped one does.
    Anchor();
    if (!_playing) return;
    _anchorPosition = at;
    _anchorClock = AudioSystem::clock();
}

void AudioSource::SetDevicePaused(bool paused) {
    if (!_source) return;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Only sources that were sounding are marked, so resuming leaves stopped and finished ones
    // alone.
    if (paused && state == AL_PLAYING) {
        alSourcePause(_source);
        _pausedByDevice = true;
    } else if (!paused && _pausedByDevice) {
        alSourcePlay(_source);
        _pausedByDevice = false;
    }
}

}  // namespace Engine
