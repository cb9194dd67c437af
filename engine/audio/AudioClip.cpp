// Sound decoding (SDL's WAV reader, stb_vorbis) and the upload to OpenAL.
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>

#include <AL/al.h>
#include <SDL.h>
#include <fmt/format.h>
#include <stb_vorbis.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"

namespace Engine {

namespace {

// Clips load through Resources ("Sounds/Coin" -> Sounds/Coin.wav or .ogg); decoding touches
// no device, so it may run on the loading thread.
std::shared_ptr<AudioClip> LoadClip(const AssetFile& file, std::string& error) {
    const size_t slash = file.path.find_last_of('/');
    std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
    std::string why;
    auto clip = file.extension == ".ogg" ? AudioClip::FromOgg(file.bytes, std::move(name), why)
                                         : AudioClip::FromWav(file.bytes, std::move(name), why);
    if (!clip && why.empty()) why = "unsupported channel count or sample rate";
    if (!clip) error = fmt::format("{}: {}", file.file, why);
    return clip;
}

[[maybe_unused]] const bool registered =
    (Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, LoadClip, true), true);

}  // namespace

AudioClip::AudioClip(std::vector<int16_t> data, int channels, int frequency, std::string name)
    : _name(std::move(name)),
      _data(std::move(data)),
      _channels(channels),
      _frequency(frequency),
      _frames(_data.size() / static_cast<size_t>(channels)) {}

AudioClip::~AudioClip() {
    if (_buffer && _bufferGeneration == AudioSystem::generation() && AudioSystem::deviceOpen()) {
        const ALuint b = _buffer;
        alDeleteBuffers(1, &b);
    }
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels,
                                                  int frequency, std::string name) {
    if ((channels != 1 && channels != 2) || frequency <= 0) return nullptr;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(samples), channels, frequency, std::move(name)));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string name,
                                              std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = fmt::format("not a WAV file: {}", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 rawSize = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &raw, &rawSize)) {
        error = fmt::format("not a WAV file this engine can read: {}", SDL_GetError());
        return nullptr;
    }
    // Convert whatever it holds (8-bit, float, ADPCM...) to 16-bit, at most two channels.
    const Uint8 channels = spec.channels > 2 ? 2 : spec.channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels,
                          spec.freq) < 0) {
        error = fmt::format("WAV samples cannot be converted: {}", SDL_GetError());
        SDL_FreeWAV(raw);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(rawSize) * static_cast<size_t>(cvt.len_mult) + 16);
    std::memcpy(work.data(), raw, rawSize);
    SDL_FreeWAV(raw);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(rawSize);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = fmt::format("WAV samples cannot be converted: {}", SDL_GetError());
        return nullptr;
    }
    const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : rawSize;
    std::vector<int16_t> samples(outBytes / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    if (samples.empty()) {
        error = "the WAV file holds no samples";
        return nullptr;
    }
    return FromSamples(std::move(samples), channels, spec.freq, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string_view bytes, std::string name,
                                              std::string& error) {
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames =
        stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames <= 0 || !output) {
        std::free(output);
        error = frames == 0 ? "the Ogg Vorbis file holds no samples" : "not an Ogg Vorbis file";
        return nullptr;
    }
    std::vector<int16_t> samples;
    if (channels <= 2) {
        samples.assign(output,
                       output + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    } else {
        // More than stereo: keep the front left and right.
        samples.resize(static_cast<size_t>(frames) * 2);
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
            samples[2 * i] = output[i * static_cast<size_t>(channels)];
            samples[2 * i + 1] = output[i * static_cast<size_t>(channels) + 1];
        }
        channels = 2;
    }
    std::free(output);
    return FromSamples(std::move(samples), channels, rate, std::move(name));
}

unsigned AudioClip::buffer() {
    if (!AudioSystem::deviceOpen()) return 0;
    if (_buffer && _bufferGeneration == AudioSystem::generation()) return _buffer;
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _data.data(),
                 static_cast<ALsizei>(_data.size() * sizeof(int16_t)), _frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    _buffer = b;
    _bufferGeneration = AudioSystem::generation();
    return _buffer;
}

}  // namespace Engine
