// Sound decoding (WAV files read here, Ogg Vorbis by stb_vorbis) and the upload to OpenAL.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <AL/al.h>
#include <fmt/format.h>
// The decoder itself is compiled in StbVorbis.cpp.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_INTEGER_CONVERSION
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"

namespace Engine {

namespace {

// Clips load through Resources ("Sounds/Coin" -> Sounds/Coin.wav or .ogg); decoding touches
// no device, so it may run on the loading thread.
std::shared_ptr<AudioClip> LoadClip(const AssetFile& file, std::string& error) {
    // The clip is named by the last path segment: "Sounds/Coin" gives "Coin".
    const size_t slash = file.path.find_last_of('/');
    std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
    std::string why;
    auto clip = file.extension == ".ogg" ? AudioClip::FromOgg(file.bytes, std::move(name), why)
                                         : AudioClip::FromWav(file.bytes, std::move(name), why);
    // FromSamples refuses without a message, so a null clip can come back with `why` still empty.
    if (!clip && why.empty()) why = "unsupported channel count or sample rate";
    if (!clip) error = fmt::format("{}: {}", file.file, why);
    return clip;
}

// The comma expression registers the loader while this constant is initialized, then yields true
// as its value.
[[maybe_unused]] const bool registered =
    (Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, LoadClip, true), true);

}  // namespace

// `channels` must not be zero, since it divides the sample count; FromSamples checks that first.
// The count comes from the member `_data`, as the parameter has already been moved from: 96000
// stereo samples make 48000 frames.
AudioClip::AudioClip(std::vector<int16_t> data, int channels, int frequency, std::string name)
    : _name(std::move(name)),
      _data(std::move(data)),
      _channels(channels),
      _frequency(frequency),
      _frames(_data.size() / static_cast<size_t>(channels)) {}

// A buffer id means something only in the AudioSystem generation it was made in. After a
// generation change or with the device closed, the id is dropped without an OpenAL call.
AudioClip::~AudioClip() {
    if (_buffer && _bufferGeneration == AudioSystem::generation() && AudioSystem::deviceOpen()) {
        const ALuint b = _buffer;
        alDeleteBuffers(1, &b);
    }
}

// Both decoders end here, so this check guards the constructor's division and the choice between
// mono and stereo formats in buffer(). `samples` is interleaved, left before right.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels,
                                                  int frequency, std::string name) {
    if ((channels != 1 && channels != 2) || frequency <= 0) return nullptr;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(samples), channels, frequency, std::move(name)));
}

namespace {

// What a clip may take: ten minutes of 48 kHz stereo, and the decoder's working memory.
constexpr size_t kMaxSamples = 10u * 60u * 48000u * 2u;
constexpr size_t kMaxDecoderBytes = 16u << 20;
// Applies to each of the two packets CommentsFit gathers, while they grow, so lengths in the file
// can't make it collect without limit.
constexpr size_t kMaxCommentBytes = 64u << 10;

// Built byte by byte, so neither alignment nor the machine's byte order matters: 44 AC (hex) gives
// 0xAC44, or 44100.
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
            // Copied rather than cast, because a sample may sit at an address not aligned for a
            // float.
            std::memcpy(&f, p, 4);
            v = f;
        } else {
            std::memcpy(&v, p, 8);
        }
        // Must come before the clamp, which lets NaN through to an integer conversion with no
        // defined result.
        if (!(v == v)) v = 0;  // NaN
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5
        // is cut to 16383.
        return static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0);
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(Le16(p));
        case 24:
            // Keeps the upper two of three little-endian bytes; the lowest is dropped without
            // rounding. The 32-bit case drops the lower two in the same way.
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
    // The size test comes first so that the comparisons stay inside the data. The RIFF size field
    // at offset 4 is not consulted; the bounds come from the bytes actually held.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return fail("not a WAV file: no RIFF WAVE header");
    uint32_t format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= size;) {
        const unsigned char* chunk = b + at;
        // Held in 64 bits so that body + length can't wrap in the bounds check below, even for a
        // length near 4 GB.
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
            // If the chunk is too short to hold the sub-format, the format stays 0xFFFE and is
            // refused at the data chunk.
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
            // The block size must match exactly, as 4 bytes does for 16-bit stereo. That keeps
            // each channel's offset inside its frame and the divisor below above zero.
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
            // A partial frame at the end is ignored: 10 bytes at 4 bytes a frame give 2 frames.
            const size_t frames = static_cast<size_t>(length) / blockAlign;
            if (frames == 0) return fail("the WAV file holds no samples");
            const int kept = channels > 2 ? 2 : static_cast<int>(channels);
            std::vector<int16_t> samples(frames * static_cast<size_t>(kept));
            // Bytes from one channel to the next within a frame. With six 16-bit channels a frame
            // takes 12 bytes, and only offsets 0 and 2 are read.
            const size_t step = bits / 8;
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < kept; ++c)
                    samples[f * kept + c] = SampleAt(b + body + f * blockAlign + c * step,
                                                     static_cast<int>(bits), isFloat);
            return FromSamples(std::move(samples), kept, static_cast<int>(rate), std::move(name));
        }
        // A chunk of 5 bytes moves on by 6, to the next chunk's header.
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    return fail(haveFormat ? "the WAV file holds no data chunk"
                           : "the WAV file holds no format chunk");
}

namespace {

// The Vorbis comment header (the stream's second packet), checked before the decoder reads
// it: the decoder sizes its memory by the lengths it holds without checking them against
// the packet, and writes past what it took when they lie. The game reads no comments.
bool CommentsFit(std::string_view bytes, std::string& why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Packets are gathered across pages, since a page boundary can fall inside one. The first is
    // collected only to find where the second begins.
    std::vector<unsigned char> packets[2];
    size_t packet = 0;
    uint32_t serial = 0;
    for (size_t at = 0; packet < 2;) {
        if (at + 27 > bytes.size() || std::memcmp(b + at, "OggS", 4) != 0) {
            why = "its headers are cut short or damaged";
            return false;
        }
        const uint32_t pageSerial = Le32(b + at + 14);
        // The first page sets the stream; a page of another stream before both packets are
        // complete is refused.
        if (at == 0) serial = pageSerial;
        const size_t segments = b[at + 26];
        // A page is a 27-byte header, a table with one length byte per segment, then the segments
        // themselves.
        size_t body = at + 27 + segments;
        if (body > bytes.size() || pageSerial != serial) {
            why = "its headers are cut short or damaged";
            return false;
        }
        for (size_t i = 0; i < segments && packet < 2; ++i) {
            const size_t length = b[at + 27 + i];
            if (body + length > bytes.size()) {
                why = "its headers are cut short";
                return false;
            }
            packets[packet].insert(packets[packet].end(), b + body, b + body + length);
            body += length;
            if (packets[packet].size() > kMaxCommentBytes) {
                why = "its comment header is larger than 64 KB";
                return false;
            }
            // A segment of 255 bytes means the packet goes on; a shorter one ends it. A 300-byte
            // packet is stored as 255 + 45, and one of 510 bytes as 255 + 255 + 0.
            if (length < 255) ++packet;
        }
        at = body;
    }
    const std::vector<unsigned char>& c = packets[1];
    auto damaged = [&] {
        why = "its comment header is damaged";
        return false;
    };
    // 11 bytes are the type byte, "vorbis" and the 4-byte vendor length read next.
    if (c.size() < 11 || c[0] != 3 || std::memcmp(c.data() + 1, "vorbis", 6) != 0) return damaged();
    size_t at = 7;
    const uint64_t vendor = Le32(c.data() + at);
    // The 8 covers the vendor length field and the comment count after the vendor text, so both
    // reads are in bounds.
    if (vendor + 8 > c.size() - at) return damaged();
    at += 4 + vendor;
    const uint64_t count = Le32(c.data() + at);
    at += 4;
    // Each comment takes at least its 4-byte length field, so 40 remaining bytes allow at most 10
    // comments.
    if (count > (c.size() - at) / 4) return damaged();
    for (uint64_t i = 0; i < count; ++i) {
        // Also keeps the subtraction on the next lines from wrapping below zero.
        if (at + 4 > c.size()) return damaged();
        const uint64_t length = Le32(c.data() + at);
        if (length > c.size() - at - 4) return damaged();
        at += 4 + length;
    }
    return true;
}

int16_t FromFloat(float v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int16_t>(std::clamp(v, -1.f, 1.f) * 32767.f);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string_view bytes, std::string name,
                                              std::string& error) {
    // The decoder works in memory of ours, so nothing it takes can stay behind when it gives
    // up halfway through a bad file (its own allocations would, on some paths); it gets more
    // when what it had was not enough.
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        error = why;
        return nullptr;
    };
    // The decoder takes the length as an int.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return fail("the Ogg Vorbis file is too large");
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) != 0)
        return fail("not an Ogg Vorbis file");
    if (std::string why; !CommentsFit(bytes, why)) {
        error = "not an Ogg Vorbis file the engine can read: " + why;
        return nullptr;
    }
    // Holds the decoder's state, so it must outlive `vorbis` and stay unresized while the decoder
    // is open.
    std::vector<char> arena;
    stb_vorbis* vorbis = nullptr;
    int failure = 0;
    // Tries 256 KB, then doubles up to 16 MB. Only running out of memory earns another try; any
    // other failure would repeat at every size.
    for (size_t size = 256u << 10; size <= kMaxDecoderBytes && !vorbis; size *= 2) {
        arena.assign(size, 0);
        stb_vorbis_alloc memory{arena.data(), static_cast<int>(size)};
        vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &failure, &memory);
        if (!vorbis && failure != VORBIS_outofmem) break;
    }
    if (!vorbis)
        return fail(failure == VORBIS_outofmem
                        ? "the Ogg Vorbis file needs too much memory to decode"
                        : "not an Ogg Vorbis file");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int kept = channels > 2 ? 2 : channels;
    // Capped before the conversion, so a huge unsigned rate can't turn negative as an int.
    const int rate = static_cast<int>(std::min<unsigned>(info.sample_rate, 1u << 30));
    std::vector<int16_t> samples;
    while (channels > 0) {
        float** output = nullptr;
        int frameChannels = 0;
        const int n = stb_vorbis_get_frame_float(vorbis, &frameChannels, &output);
        // Ends the loop when no more frames come, and keeps output[c] below from reaching a
        // channel the frame lacks.
        if (n <= 0 || !output || frameChannels < kept) break;
        // More than stereo: keep the front left and right.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < kept; ++c) samples.push_back(FromFloat(output[c][i]));
        // The limit is 57,600,000 samples over all kept channels. Checking after each frame lets
        // the vector pass it by one frame's samples at most.
        if (samples.size() > kMaxSamples) {
            stb_vorbis_close(vorbis);
            return fail("the Ogg Vorbis file decodes to more than ten minutes");
        }
    }
    stb_vorbis_close(vorbis);
    if (samples.empty()) return fail("the Ogg Vorbis file holds no samples");
    return FromSamples(std::move(samples), kept, rate, std::move(name));
}

// Uploads on first use and again after a generation change, reusing the id in between. Returns 0
// when there is no open device or the upload fails; `_data` is kept, so a later call can try
// again.
unsigned AudioClip::buffer() {
    if (!AudioSystem::deviceOpen()) return 0;
    if (_buffer && _bufferGeneration == AudioSystem::generation()) return _buffer;
    ALuint b = 0;
    // Clears any earlier error, so the check after alGenBuffers reports that call alone.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _data.data(),
                 static_cast<ALsizei>(_data.size() * sizeof(int16_t)), _frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    // Stored only once the upload has succeeded, and together with its generation, which the reuse
    // test and the destructor compare.
    _buffer = b;
    _bufferGeneration = AudioSystem::generation();
    return _buffer;
}

}  // namespace Engine
