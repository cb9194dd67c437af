// The sound manager's requests, its channels and its clip cache.
#include "lib/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "util/pattern/RuntimeInstance.h"

namespace Bexlo {

using Engine::AudioSource;

namespace {
// Null stands for "no clip": two nulls are the same name, while null and a real name differ.
bool SameName(const std::string* a, const std::string* b) {
    if (!a || !b) return a == b;
    return *a == *b;
}
}  // namespace

// --- decibels --------------------------------------------------------------------------

float SoundManager::FromDecibel(float decibel) {
    // 0 dB gives 1, -20 dB gives 0.1 and +20 dB gives 10, so adding decibels multiplies the
    // resulting volumes.
    return std::pow(10.f, decibel / 20.f);
}

float SoundManager::ToDecibel(float value) {
    // Zero and negative values have no logarithm. The lowest finite float stands in for minus
    // infinity, so sums with other volumes stay ordinary numbers.
    if (value <= 0) return std::numeric_limits<float>::lowest();
    return 20.f * std::log10(value);
}

// --- the manager -----------------------------------------------------------------------

SoundManager::TimeStamp SoundManager::Now() {
    return Engine::AudioSystem::clock();
}

// Each runtime's manager.
struct SoundManager::Current {
    SoundManager* manager = nullptr;
};

// Looks without creating: null when no manager has registered in Awake, or when the registered one
// has since been destroyed.
SoundManager* SoundManager::Instance() {
    const Current* current = Dustdash::Util::Pattern::ExistingRuntimeInstance<Current>();
    return current ? current->manager : nullptr;
}

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

void SoundManager::Awake() {
    auto makeChannel = [this](const std::string& name) {
        Engine::GameObject* child = Engine::GameObject::Create(name, transform());
        auto* source = child->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        return std::make_unique<Channel>(source);
    };
    // Exactly two, because the index arithmetic depends on it: nextBgmChannelIndex takes the next
    // request and 1 - nextBgmChannelIndex holds the latest one. Two channels also let an old piece
    // fade out while the new one starts.
    bgmChannels.push_back(makeChannel("BgmChannel0"));
    bgmChannels.push_back(makeChannel("BgmChannel1"));
    for (int i = 0; i < seChannelCount; ++i)
        seChannels.push_back(makeChannel("SeChannel" + std::to_string(i)));
    clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    // The latest manager to wake takes the place of an earlier one, which is neither stopped nor
    // destroyed by this.
    Dustdash::Util::Pattern::RuntimeInstance<Current>([] {
        return std::make_unique<Current>();
    }).manager = this;
}

void SoundManager::Update() {
    // Unscaled time keeps fades and delays running while game time is slowed or halted. With
    // autoUpdate off, someone has to call ManualUpdate, or waiting sounds and fades make no
    // progress.
    if (autoUpdate) ManualUpdate(Engine::Time::unscaledDeltaTime());
}

void SoundManager::OnDestroy() {
    Dispose();
    // A newer manager keeps its place.
    Current* current = Dustdash::Util::Pattern::ExistingRuntimeInstance<Current>();
    if (current && current->manager == this) current->manager = nullptr;
}

// Channels go first: they give back their clips before the cache unloads the assets, which it does
// without looking at reference counts. Afterwards the null clipManager makes play requests be
// refused and ManualUpdate return at once, and a second Dispose finds nothing to do.
void SoundManager::Dispose() {
    for (auto& channel : bgmChannels) channel->Dispose();
    bgmChannels.clear();
    for (auto& channel : seChannels) channel->Dispose();
    seChannels.clear();
    if (clipManager) clipManager->Dispose();
    clipManager.reset();
}

// Volumes are decibels and add up: with silenceDb at -80, a master of -10, a category of -30 and a
// request of -40 reach the floor and are refused. This is asked only for new requests; sounds
// already playing are not stopped by it.
bool SoundManager::Refused(float categoryVolume, float volume) const {
    return muted || masterVolume + categoryVolume + volume <= silenceDb || !clipManager;
}

bool SoundManager::BgmPlaying() const {
    return std::any_of(bgmChannels.begin(), bgmChannels.end(),
                       [](const auto& channel) { return channel->Playing(); });
}

bool SoundManager::BgmLooping() const {
    if (bgmChannels.empty()) return false;
    // PlayBgmInternal flips the index after each request, so the other channel is the one used
    // last. During a reservation that is the waiting piece, not the one still heard.
    const Channel& current = *bgmChannels[1 - nextBgmChannelIndex];
    return current.Playing() && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
    if (bgmChannels.empty()) return std::nullopt;
    const std::string* name = bgmChannels[1 - nextBgmChannelIndex]->ClipName();
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
    if (Refused(bgmVolume, volume)) return;
    PlayBgmInternal(&name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration,
                    ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop,
                              float fadeInDuration, bool ignoreSame) {
    if (Refused(bgmVolume, volume)) return;
    // The sentinel overlap makes PlayBgmInternal leave the current piece alone and start the new
    // one paused; ManualUpdate releases it later.
    PlayBgm(name, volume, loop, 0, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) {
    if (bgmChannels.empty()) return;
    PlayBgmInternal(nullptr, 0, false, fadeDuration, 0, 0, false);
}

// Serves play, reserve and stop: a null or empty name only stops the current piece. Otherwise the
// new one goes to the other channel, delayed by fade-out minus overlap. A fade-out of 2 with an
// overlap of 0.5 starts it after 1.5 seconds, so both sound for half a second.
void SoundManager::PlayBgmInternal(const std::string* name, float volume, bool loop,
                                   float fadeOutDuration, float fadeInDuration,
                                   float overlapDuration, bool ignoreSame) {
    if (ignoreSame) {
        const std::optional<std::string> current = BgmName();
        if (SameName(name, current ? &*current : nullptr)) return;
    }
    if (overlapDuration == OverlapDurationUntilEnd) {
        // The current piece plays on; the new one waits, paused, until it has ended.
        bgmReserved = true;
        overlapDuration = 0;
        fadeOutDuration = 0;
    } else {
        bgmReserved = false;
        Channel& current = *bgmChannels[1 - nextBgmChannelIndex];
        if (current.Busy()) {
            current.Stop(fadeOutDuration, silenceDb);
        } else {
            // With nothing to fade there is nothing to wait for or overlap with. A negative
            // overlap is kept, since it asks for a gap: -1 still delays the new piece by one
            // second.
            fadeOutDuration = 0;
            if (overlapDuration > 0) overlapDuration = 0;
        }
    }
    if (name && !name->empty()) {
        auto clip = clipManager->Load(*name, false);
        bgmChannels[nextBgmChannelIndex]->RequestPlay(
            std::move(clip), volume, bgmVolume + masterVolume, loop, 1,
            fadeOutDuration - overlapDuration, fadeInDuration, bgmReserved, silenceDb, false);
    }
    // Flipped after a stop as well, so the next request goes to the channel that was just told to
    // fade; RequestPlay cuts off whatever still sounds there.
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

// Picks a channel in this order: with stopSame, the first busy one playing the same name; then the
// first idle one; then the busy one expected to end soonest. With busy channels ending at 12.0 and
// 10.5, the second is taken over. When all are busy with looping sounds, nothing plays and
// kNoChannel is returned.
int SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame,
                         float pitch, float delay, bool useNativeAudio) {
    if (Refused(seVolume, volume)) return kNoChannel;
    int same = -1, idle = -1, earliest = -1;
    TimeStamp earliestEnd = kNever;  // a looping sound is never taken over
    for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
        Channel& channel = *seChannels[i];
        if (!channel.Busy()) {
            // The search goes on after an idle channel is found, because a later one may still
            // hold the same name.
            if (idle < 0) idle = i;
            continue;
        }
        if (stopSame && SameName(channel.ClipName(), &name)) {
            channel.StopImmediately();
            same = i;
            break;
        }
        if (channel.EstimatedEndTime() < earliestEnd) {
            earliestEnd = channel.EstimatedEndTime();
            earliest = i;
        }
    }
    const int chosen = same >= 0 ? same : idle >= 0 ? idle : earliest;
    if (chosen < 0) return kNoChannel;
    seChannels[chosen]->RequestPlay(clipManager->Load(name, useNativeAudio), volume,
                                    seVolume + masterVolume, loop, pitch, delay, 0, false,
                                    silenceDb, useNativeAudio);
    return chosen;
}

// The index names a channel, not a sound: once PlaySe has given the channel to another sound, the
// call reaches that one. This holds for SetSeVolume and StopSe by index too; an index outside the
// pool is ignored.
void SoundManager::SetSePitch(int channelIndex, float pitch) {
    if (channelIndex >= 0 && channelIndex < static_cast<int>(seChannels.size()))
        seChannels[channelIndex]->SetPitch(pitch);
}

void SoundManager::SetSeVolume(int channelIndex, float volume) {
    if (channelIndex >= 0 && channelIndex < static_cast<int>(seChannels.size()))
        seChannels[channelIndex]->SetVolume(volume);
}

void SoundManager::StopSe(int channelIndex, float fadeDuration) {
    if (channelIndex >= 0 && channelIndex < static_cast<int>(seChannels.size()))
        seChannels[channelIndex]->Stop(fadeDuration, silenceDb);
}

// Reaches each channel holding this name, unlike PlaySe's stopSame, which stops just the first.
void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    for (auto& channel : seChannels)
        if (SameName(channel->ClipName(), &name)) channel->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopAllLoopSe() {
    for (auto& channel : seChannels)
        if (channel->Looping()) channel->StopImmediately();
}

void SoundManager::StopAllSe() {
    for (auto& channel : seChannels) channel->StopImmediately();
}

// Sound effects end inside this call. Music does not, even with `immediately`: Channel::Stop only
// sets the fade, and the next update carries it out.
void SoundManager::StopAll(bool immediately) {
    StopBgm(immediately ? 0.f : 0.5f);
    StopAllSe();
}

void SoundManager::ManualUpdate(float deltaTime) {
    if (!clipManager) return;
    // Clips before channels: a load that completes here can start sounding in the same update,
    // because TryPlay asks whether the clip is still loading.
    clipManager->ManualUpdate(deltaTime);
    // The category and master volumes are passed in afresh each time, so changing them also
    // affects sounds already playing.
    for (auto& channel : seChannels)
        channel->ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
    for (auto& channel : bgmChannels)
        channel->ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);
    // The piece that was playing when the reservation was made has ended: release the
    // reserved one, which starts at the next update.
    if (bgmReserved && !bgmChannels[nextBgmChannelIndex]->Busy()) {
        bgmChannels[1 - nextBgmChannelIndex]->EndPause();
        bgmReserved = false;
    }
}

bool SoundManager::IsClipLoading(const std::string& name) const {
    // False covers a name never requested and a load that failed, so it does not prove that the
    // clip is ready.
    return clipManager && clipManager->IsLoading(name);
}

bool SoundManager::IsAnyClipLoading(std::span<const std::string> names) const {
    return std::any_of(names.begin(), names.end(),
                       [this](const std::string& name) { return IsClipLoading(name); });
}

void SoundManager::Preload(std::span<const std::string> names, bool useNativeAudio) {
    for (const std::string& name : names) Preload(name, useNativeAudio);
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
    // The record is left in the cache with no channel holding it, so trimming may remove it again.
    // With a cache size of 2, preloading a, b and c drops a once it has loaded, if nothing plays
    // it.
    if (clipManager) clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
    if (clipManager) clipManager->UnloadUnused();
}

DD_COMPONENT(SoundManager) {
    f.Field("seChannelCount", &SoundManager::seChannelCount);
    f.Field("masterVolume", &SoundManager::masterVolume);
    f.Field("bgmVolume", &SoundManager::bgmVolume);
    f.Field("seVolume", &SoundManager::seVolume);
    f.Field("muted", &SoundManager::muted);
    f.Field("assetRootPath", &SoundManager::assetRootPath);
    f.Field("silenceDb", &SoundManager::silenceDb);
    f.Field("clipCacheSize", &SoundManager::clipCacheSize);
    f.Field("autoUpdate", &SoundManager::autoUpdate);
}

// --- a channel -------------------------------------------------------------------------

SoundManager::Channel::Channel(AudioSource* source) : source(source) {}

bool SoundManager::Channel::Looping() const {
    return source && source->loop();
}

void SoundManager::Channel::RequestPlay(std::shared_ptr<Clip> clip, float baseVolume,
                                        float volumeModifier, bool loop, float pitch,
                                        float delaySeconds, float fadeDuration,
                                        bool startWithPaused, float silenceDb,
                                        bool /*useNativeAudio*/) {
    // Returns before the stop below, so a request for a failed clip leaves the channel's present
    // sound running.
    if (!clip || clip->Exception()) return;
    StopImmediately();
    _baseVolume = baseVolume;
    _volume = baseVolume;
    if (source) {
        source->SetLoop(loop);
        source->SetPitch(pitch);
    }
    _clip = std::move(clip);
    _clip->Refer();
    playRequested = true;
    // Fades are linear in decibels. From a floor of -80 to a base volume of 0 in two seconds, the
    // volume starts at -80 and climbs 40 dB a second.
    if (fadeDuration <= 0 || baseVolume <= silenceDb) {
        fadeSpeed = 0;
        fadedVolume = baseVolume;
    } else {
        // A fade-in from the floor.
        fadeSpeed = (baseVolume - silenceDb) / fadeDuration;
        fadedVolume = silenceDb;
    }
    // Set before playback can begin, so the first moment is not heard at the previous sound's
    // volume.
    if (source) source->SetVolume(FromDecibel(fadedVolume + volumeModifier));
    delay = delaySeconds;
    paused = startWithPaused;
    // A loaded clip with no delay and no pause starts within this call, not an update later. The
    // fade is never downward here and actuallyStarted was just cleared, so the call cannot end the
    // sound and drop _clip, which is read next.
    ManualUpdate(0, volumeModifier, silenceDb);
    // A clip still loading has length 0: it counts as ending now.
    _estimatedEndTime = loop ? kNever : Now() + static_cast<double>(_clip->Length());
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
    // A paused channel does not count down its delay either; a reserved piece begins from here
    // once EndPause has been called.
    if (paused) return;
    if (playRequested) TryPlay(deltaTime);
    if (!_playing) return;
    if (fadeSpeed != 0) {
        // A fade moves between the floor and 0 dB: it never amplifies. A fade-in ends at the
        // request's own volume, or at 0 dB for a request above it.
        const float ceiling = std::max(silenceDb, 0.f);
        const float target = std::min(_baseVolume, ceiling);
        // Infinite speed needs its own branch: multiplied by a deltaTime of 0 it would give NaN,
        // which no later comparison could bring back into range.
        if (std::isinf(fadeSpeed))
            fadedVolume = fadeSpeed < 0 ? silenceDb : target;  // a fade of no time
        else
            fadedVolume += fadeSpeed * deltaTime;
        if (fadeSpeed > 0 && fadedVolume >= target) {
            fadedVolume = target;
            fadeSpeed = 0;
        }
        fadedVolume = std::clamp(fadedVolume, silenceDb, ceiling);
        // Reaching the floor ends the sound and gives the clip back, so there is no volume left to
        // update.
        if (fadeSpeed < 0 && fadedVolume <= silenceDb) {
            StopImmediately();
            return;
        }
    }
    UpdateVolume(volumeModifier);
}

void SoundManager::Channel::TryPlay(float deltaTime) {
    // The delay is tested as it stood before this step, so the update that uses it up does not yet
    // start the sound. From 0.1 in steps of 0.06 it goes to 0.04, then -0.02, and the third step
    // plays. It also runs down while the clip loads, so the two waits overlap.
    const float d = delay;
    delay -= deltaTime;
    if (d > 0) return;
    if (_clip->Loading()) return;
    playRequested = false;
    // A clip that failed leaves the channel idle, still holding its reference.
    if (_clip->AudioClip() && source) {
        source->SetClip(_clip->AudioClip());
        source->Play();
        _playing = true;
    }
}

void SoundManager::Channel::UpdateVolume(float volumeModifier) {
    if (!source) return;
    if (source->isPlaying()) {
        const float total = fadedVolume + volumeModifier;
        if (total != _volume) {
            _volume = total;
            source->SetVolume(FromDecibel(total));
        }
        // A source that is not playing counts as ended only after its position has once been seen
        // off 0. Without this flag, one that has not got going yet would be stopped.
        if (!actuallyStarted && source->time() != 0) actuallyStarted = true;
    } else if (actuallyStarted) {
        StopImmediately();  // it has ended by itself
    }
}

// Dropping _clip along with its reference makes a repeated call harmless: the count goes down one
// time per Refer. The fade, delay and pause keep their old values until RequestPlay sets them.
void SoundManager::Channel::StopImmediately() {
    if (source) source->Stop();
    if (_clip) {
        _clip->Release();
        _clip.reset();
    }
    playRequested = false;
    actuallyStarted = false;
    _playing = false;
}

// The speed comes from the request's base volume, not the momentary one. From -20 to a floor of
// -80 in 3 seconds it is -20 dB a second, so a sound that had only faded in to -60 is gone after
// one second.
void SoundManager::Channel::Stop(float fadeDuration, float silenceDb) {
    // A fade of no time, or one that would not go down, stops at the next update.
    const float speed = fadeDuration > 0 ? (silenceDb - _baseVolume) / fadeDuration : 0.f;
    fadeSpeed = speed < 0 && std::isfinite(speed) ? speed : -std::numeric_limits<float>::infinity();
}

void SoundManager::Channel::SetPitch(float pitch) {
    if (source) source->SetPitch(pitch);
}

void SoundManager::Channel::Dispose() {
    if (_clip) {
        _clip->Release();
        _clip.reset();
    }
    playRequested = false;
    _playing = false;
    if (AudioSource* s = source.get()) Engine::Object::Destroy(s->gameObject());
    // With the source cleared, later calls that test it do nothing.
    source.Reset();
}

// --- a clip record ---------------------------------------------------------------------

SoundManager::Clip::Clip(Engine::AssetRequest request, std::string name, bool native)
    : loadRequest(std::move(request)), useNativeAudio(native), _name(std::move(name)) {}

float SoundManager::Clip::Length() const {
    return _audioClip ? _audioClip->length() : 0.f;
}

// Polled by the cache until the request is done, then settles the record with either _audioClip or
// _exception, never both.
void SoundManager::Clip::ManualUpdate(float /*deltaTime*/) {
    if (!Loading() || !loadRequest || !loadRequest->isDone()) return;
    const Engine::AnyAsset asset = loadRequest->asset();
    std::string message;
    if (!asset)
        message = "can't load asset name=" + _name;
    else if (auto clip = asset.As<Engine::AudioClip>())
        _audioClip = std::move(clip);
    else
        message = "the asset is not AudioClip type=" + asset.TypeName();
    if (message.empty()) return;
    _exception.emplace(message);
    // One line for the failure: the record's message, and what the engine found wrong.
    const std::string why = loadRequest->error();
    Engine::Log::Write(Engine::LogLevel::Exception, why.empty() ? message : message + ": " + why);
}

// Unloads the asset itself, so no channel may still be playing it. A request that is not done has
// no asset to unload and is merely let go.
void SoundManager::Clip::Dispose() {
    if (loadRequest && loadRequest->isDone()) {
        const Engine::AnyAsset asset = loadRequest->asset();
        if (asset) Engine::Resources::UnloadErased(asset.object.get());
    }
    loadRequest.reset();
}

// --- the clip cache --------------------------------------------------------------------

SoundManager::ClipManager::ClipManager(const std::string& root, int size)
    : cacheSize(size), rootPath(root.empty() ? root : root + "/") {}

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name,
                                                                    bool useNativeAudio) {
    // A known name shares its record, and useNativeAudio keeps the value of the first request.
    // Failed records are handed out again too; RequestPlay turns them away, so another load
    // attempt needs the record unloaded first.
    if (auto it = clips.find(name); it != clips.end()) {
        Clip& clip = *it->second;
        // Moves the record to the most recently requested end. Splicing keeps list iterators
        // valid, so ListNode still points to it.
        rankedClips.splice(rankedClips.begin(), rankedClips, clip.ListNode);
        return it->second;
    }
    auto clip = std::make_shared<Clip>(
        Engine::Resources::LoadAsync(rootPath + name, Engine::Resources::Failures::ToCaller), name,
        useNativeAudio);
    clips.emplace(name, clip);
    // The list holds plain pointers and the map owns the records, so an entry must leave both
    // together.
    rankedClips.push_front(clip.get());
    clip->ListNode = rankedClips.begin();
    return clip;
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
    auto it = clips.find(name);
    return it != clips.end() && it->second->Loading();
}

float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
    auto it = clips.find(name);
    return it != clips.end() ? it->second->Length() : 0.f;
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) return;
    Clip& clip = *it->second;
    // Gives up one reference before testing, so this is for a caller that holds one, not for a
    // mere clean-up.
    clip.Release();
    if (clip.referenceCount <= 0 && !clip.Loading()) Unload(clip);
}

void SoundManager::ClipManager::UnloadUnused() {
    for (auto it = rankedClips.begin(); it != rankedClips.end();) {
        // Steps on before unloading, because Unload erases this record's node from the list.
        Clip& clip = **it++;
        if (clip.referenceCount <= 0 && !clip.Loading()) Unload(clip);
    }
}

void SoundManager::ClipManager::ManualUpdate(float deltaTime) {
    for (Clip* clip : rankedClips) clip->ManualUpdate(deltaTime);
    // From the least recently requested end; held and loading records stay, so the cache
    // may remain above its size.
    auto it = rankedClips.end();
    // With a size of 2 and a, b, c, d from newest to oldest, where a channel holds d: d is passed
    // over, c and b are unloaded, and the loop stops with a and d.
    while (it != rankedClips.begin() && static_cast<int>(rankedClips.size()) > cacheSize) {
        --it;
        Clip& clip = **it;
        if (clip.referenceCount <= 0 && !clip.Loading()) {
            ++it;  // the record after it, already passed, stays valid
            Unload(clip);
        }
    }
}

void SoundManager::ClipManager::Dispose() {
    // Disregards reference counts, so channels must have let go of their clips already. The
    // records are disposed while the map still owns them.
    for (Clip* clip : rankedClips) clip->Dispose();
    rankedClips.clear();
    clips.clear();
}

// Expects a record that no channel holds and that is not loading; the callers test both.
void SoundManager::ClipManager::Unload(Clip& clip) {
    // The map's pointer keeps the record alive until it has been disposed.
    auto it = clips.find(clip.Name());
    std::shared_ptr<Clip> keep = it->second;
    clips.erase(it);
    rankedClips.erase(clip.ListNode);
    keep->Dispose();
}

}  // namespace Bexlo
