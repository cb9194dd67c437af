// A decoded sound: 16-bit PCM, mono or stereo, kept in memory and handed to the audio
// device on first play. Decoding (WAV, Ogg Vorbis) is pure work on bytes, so clips can be
// decoded on a loading thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioClip {
public:
    // `name` is what the clip is called (the resource's file name without its extension).
    // Null with `error` set when the bytes are not a sound this engine can play.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string name,
                                              std::string& error);
    static std::shared_ptr<AudioClip> FromOgg(std::string_view bytes, std::string name,
                                              std::string& error);
    // Interleaved samples, 1 or 2 channels; null for other channel counts or rates.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int channels,
                                                  int frequency, std::string name);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& name() const { return _name; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(_frames) / _frequency); }
    double lengthAsDouble() const { return static_cast<double>(_frames) / _frequency; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    // Sample frames (one sample per channel each).
    size_t samples() const { return _frames; }
    const std::vector<int16_t>& data() const { return _data; }

    // The device's buffer for this clip, made on first use (main thread; 0 without a device).
    unsigned buffer();

private:
    AudioClip(std::vector<int16_t> data, int channels, int frequency, std::string name);

    std::string _name;
    std::vector<int16_t> _data;
    int _channels = 1;
    int _frequency = 44100;
    size_t _frames = 0;
    unsigned _buffer = 0;
    unsigned _bufferGeneration = 0;  // the device the buffer belongs to
};

}  // namespace Engine
