// Background music on two alternating channels and sound effects on a pool of channels,
// by clip name, with volumes in decibels that add up (master + category + request). Clips
// load asynchronously through a small reference-counted cache shared by all channels.
// Nothing in the game's flow calls it; scene objects reach it through Instance().
#pragma once
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Bexlo {

class SoundManager : public Engine::Script {
public:
    // Seconds on the clock the sounds play by: the game's unscaled time, standing still while
    // the audio is paused. Reproducible, unlike the wall clock, and true to what is heard.
    using TimeStamp = double;
    static constexpr TimeStamp kNever = std::numeric_limits<double>::infinity();

    // What PlaySe answers when nothing is played.
    static constexpr int kNoChannel = -2147483647;
    // The overlap with which a BGM request waits for the current piece to end.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    SoundManager();
    ~SoundManager() override;

    // The current runtime's sound manager awoken last; null once it is destroyed.
    static SoundManager* Instance();

    bool Muted() const { return muted; }
    void SetMuted(bool value) { muted = value; }
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float decibel) { masterVolume = decibel; }
    float SeVolume() const { return seVolume; }
    void SetSeVolume(float decibel) { seVolume = decibel; }
    float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float decibel) { bgmVolume = decibel; }

    // Either BGM channel is playing (a request still waiting does not count).
    bool BgmPlaying() const;
    bool BgmLooping() const;
    // The current BGM channel's clip name; nothing without a clip.
    std::optional<std::string> BgmName() const;

    void PlayBgm(const std::string& name, float volume = 0, bool loop = true,
                 float fadeOutDuration = 0.5f, float fadeInDuration = 0, float overlapDuration = 0,
                 bool ignoreSame = true);
    void ReserveBgm(const std::string& name, float volume = 0, bool loop = true,
                    float fadeInDuration = 0, bool ignoreSame = true);
    void StopBgm(float fadeDuration = 0.5f);

    // The index of the SE channel used, or kNoChannel.
    int PlaySe(const std::string& name, float volume = 0, bool loop = false, bool stopSame = true,
               float pitch = 1, float delay = 0, bool useNativeAudio = false);
    void SetSePitch(int channelIndex, float pitch);
    void SetSeVolume(int channelIndex, float volume);
    void StopSe(int channelIndex, float fadeDuration = 0);
    void StopSe(const std::string& name, float fadeDuration = 0);
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately = false);

    void ManualUpdate(float deltaTime);

    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(std::span<const std::string> names) const;
    void Preload(std::span<const std::string> names, bool useNativeAudio);
    void Preload(const std::string& name, bool useNativeAudio);
    void UnloadUnused();

    // Releases channels and cache; the manager plays nothing afterwards.
    void Dispose();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class SoundManagerTestPeer;

    class Clip;
    class ClipManager;
    class Channel;

    static float FromDecibel(float decibel);
    static float ToDecibel(float value);
    static TimeStamp Now();

    bool Refused(float categoryVolume, float volume) const;
    void PlayBgmInternal(const std::string* name, float volume, bool loop, float fadeOutDuration,
                         float fadeInDuration, float overlapDuration, bool ignoreSame);

    struct Current;

    int seChannelCount = 4;
    float masterVolume = 0;
    float bgmVolume = 0;
    float seVolume = 0;
    bool muted = false;
    std::string assetRootPath;
    float silenceDb = -80;
    int clipCacheSize = 32;
    bool autoUpdate = true;
    std::vector<std::unique_ptr<Channel>> seChannels;
    std::vector<std::unique_ptr<Channel>> bgmChannels;
    int nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> clipManager;
    bool bgmReserved = false;

    DD_FIELDS(SoundManager)
};

// One clip name's record in the cache: its load, its holders and its outcome.
class SoundManager::Clip {
public:
    Clip(Engine::AssetRequest loadRequest, std::string name, bool useNativeAudio);

    const std::string& Name() const { return _name; }
    // The load error, or null.
    const std::runtime_error* Exception() const { return _exception ? &*_exception : nullptr; }
    const std::shared_ptr<Engine::AudioClip>& AudioClip() const { return _audioClip; }
    std::list<Clip*>::iterator ListNode;

    bool Loading() const { return !_audioClip && !_exception; }
    bool Referenced() const { return referenceCount > 0; }
    float Length() const;

    void Refer() { ++referenceCount; }
    void Release() { --referenceCount; }
    void ManualUpdate(float deltaTime);
    void Dispose();

    int referenceCount = 0;

private:
    std::optional<Engine::AssetRequest> loadRequest;
    [[maybe_unused]] bool useNativeAudio = false;  // recorded, read by nobody
    std::string _name;
    std::optional<std::runtime_error> _exception;
    std::shared_ptr<Engine::AudioClip> _audioClip;
};

// Clip records by name, the most recently requested first; unreferenced records are
// unloaded from the least recent end while there are more than cacheSize.
class SoundManager::ClipManager {
public:
    ClipManager(const std::string& rootPath, int cacheSize);

    int Count() const { return static_cast<int>(clips.size()); }
    std::shared_ptr<Clip> Load(const std::string& name, bool useNativeAudio);
    bool IsLoading(const std::string& name) const;
    float GetClipLength(const std::string& name) const;
    void TryUnload(const std::string& name);
    void UnloadUnused();
    void ManualUpdate(float deltaTime);
    void Dispose();

private:
    void Unload(Clip& clip);

    std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
    std::list<Clip*> rankedClips;
    int cacheSize = 32;
    std::string rootPath;
};

// One audio source on a child object of the manager, and the state of its request.
class SoundManager::Channel {
public:
    explicit Channel(Engine::AudioSource* source);

    bool Playing() const { return _playing; }
    const std::shared_ptr<SoundManager::Clip>& GetClip() const { return _clip; }
    void SetBaseVolume(float decibel) { _baseVolume = decibel; }
    float Volume() const { return _volume; }
    TimeStamp EstimatedEndTime() const { return _estimatedEndTime; }

    bool Busy() const { return playRequested || _playing; }
    // Null without a clip.
    const std::string* ClipName() const { return _clip ? &_clip->Name() : nullptr; }
    bool Looping() const;
    Engine::AudioSource* Source() const { return source.get(); }

    void RequestPlay(std::shared_ptr<SoundManager::Clip> clip, float baseVolume,
                     float volumeModifier, bool loop, float pitch, float delay, float fadeDuration,
                     bool startWithPaused, float silenceDb, bool useNativeAudio);
    void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
    void StopImmediately();
    void Stop(float fadeDuration, float silenceDb);
    void EndPause() { paused = false; }
    void SetPitch(float pitch);
    void SetVolume(float volume) { fadedVolume = volume; }
    void Dispose();

private:
    friend class SoundManagerTestPeer;

    void TryPlay(float deltaTime);
    void UpdateVolume(float volumeModifier);

    bool _playing = false;
    std::shared_ptr<SoundManager::Clip> _clip;
    float _baseVolume = 0;
    float _volume = 0;
    TimeStamp _estimatedEndTime = 0;
    Engine::Ref<Engine::AudioSource> source;
    bool playRequested = false;
    bool actuallyStarted = false;
    float delay = 0;
    float fadeSpeed = 0;
    float fadedVolume = 0;
    bool paused = false;
};

}  // namespace Bexlo
