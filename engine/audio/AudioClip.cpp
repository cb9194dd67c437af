// Sound decoding (WAV files read here, Ogg Vorbis by stb_vorbis) and the upload to OpenAL.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <AL/al.h>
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

namespace {

uint32_t Le16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}
uint32_t Le32(const unsigned char* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

// One sample of the file's format as 16 bits.
int16_t SampleAt(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        double v = 0;
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            v = f;
        } else {
            std::memcpy(&v, p, 8);
        }
        if (!(v == v)) v = 0;  // NaN
        return static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0);
    }
    switch (bits) {
        case 8:
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(Le16(p));
        case 24:
            return static_cast<int16_t>(Le16(p + 1));
        default:  // 32
            return static_cast<int16_t>(Le16(p + 2));
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string name,
                                              std::string& error) {
    // RIFF chunks: "fmt " says how the samples are stored, "data" holds them; others are
    // skipped. Integer samples of 8 to 32 bits and float samples of 32 or 64 bits are read, of
    // any number of channels (past two, the first two are kept).
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        error = std::move(why);
        return nullptr;
    };
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("not a WAV file: no RIFF WAVE header");
    uint32_t format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= size;) {
        const unsigned char* chunk = b + at;
        const uint64_t length = Le32(chunk + 4);
        const size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size)
                return fail("the WAV file's format chunk is cut short");
            format = Le16(b + body);
            channels = Le16(b + body + 2);
            rate = Le32(b + body + 4);
            blockAlign = Le16(b + body + 12);
            bits = Le16(b + body + 14);
            if (format == 0xFFFE && length >= 26 && body + 26 <= size)
                format = Le16(b + body + 24);  // the extensible form's sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("the WAV file's samples come before their format");
            const bool isFloat = format == 3;
            if ((format != 1 && !isFloat) ||
                (isFloat ? bits != 32 && bits != 64 : bits % 8 != 0 || bits < 8 || bits > 32))
                return fail(fmt::format("WAV samples of format {} with {} bits are not read",
                                        format, bits));
            if (channels == 0 || rate == 0 || rate > 384000 || blockAlign != channels * bits / 8)
                return fail(
                    fmt::format("the WAV file's format does not add up ({} channels, "
                                "{} Hz, {} bytes a frame)",
                                channels, rate, blockAlign));
            if (body + length > size)
                return fail(
                    fmt::format("the WAV file is cut short: its samples take {} bytes, "
                                "{} are there",
                                length, size - body));
            const size_t frames = static_cast<size_t>(length) / blockAlign;
            if (frames == 0) return fail("the WAV file holds no samples");
            const int kept = channels > 2 ? 2 : static_cast<int>(channels);
            std::vector<int16_t> samples(frames * static_cast<size_t>(kept));
            const size_t step = bits / 8;
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < kept; ++c)
                    samples[f * kept + c] = SampleAt(b + body + f * blockAlign + c * step,
                                                     static_cast<int>(bits), isFloat);
            return FromSamples(std::move(samples), kept, static_cast<int>(rate), std::move(name));
        }
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    return fail(haveFormat ? "the WAV file holds no data chunk"
                           : "the WAV file holds no format chunk");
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
