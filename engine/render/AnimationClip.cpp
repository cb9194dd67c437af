// Clip parsing and sampling.
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetReader.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

// Index of the key at or before `t` (keys are ascending, at least one).
size_t KeyBefore(const std::vector<float>& times, float t) {
    // upper_bound finds the first key later than `t`, so the one before it is the key wanted. With
    // keys at 0 and 1.2, t = 0.5 gives index 0 and t = 1.2 gives index 1. A `t` before the first
    // key also gives 0, so callers must check for that case themselves.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

}  // namespace

namespace {

// The clip's file form, as its fields. Unset numbers stay NaN, so a key without its time or
// value is told from one at zero.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
// Lies outside the enumerators, so a curve without a property is not mistaken for LocalPosition,
// whose value is 0.
constexpr auto kNoProperty = static_cast<AnimatedProperty>(-1);

struct KeyFile {
    float t = kUnset;
    Vector3 v{kUnset};
};
struct CurveFile {
    std::string path;
    AnimatedProperty property = kNoProperty;
    std::vector<KeyFile> keys;
};
struct ClipFile {
    std::string name;
    bool loop = false;
    std::vector<CurveFile> curves;
};
DD_RECORD(KeyFile) {
    f.Field("t", &KeyFile::t);
    f.Field("v", &KeyFile::v);
}
DD_RECORD(CurveFile) {
    f.Field("path", &CurveFile::path);
    f.Field("property", &CurveFile::property);
    f.Field("keys", &CurveFile::keys);
}
DD_RECORD(ClipFile) {
    f.Field("name", &ClipFile::name);
    f.Field("loop", &ClipFile::loop);
    f.Field("curves", &ClipFile::curves);
}

}  // namespace

DD_ENUM(AnimatedProperty, {{"localPosition", AnimatedProperty::LocalPosition},
                           {"localRotation", AnimatedProperty::LocalRotation},
                           {"localScale", AnimatedProperty::LocalScale}});

// Goes on after most errors, so one pass can report problems in several curves; only the reader's
// state at the end decides between the clip and null.
std::shared_ptr<AnimationClip> AnimationClip::Read(const nlohmann::json& j, AssetReader& reader,
                                                   const std::string& path) {
    ClipFile data;
    if (!reader.Read(j, data, path)) return nullptr;
    // A missing list and an empty one both leave `data.curves` empty, so the JSON itself is asked.
    // An empty list passes and gives a clip of length 0.
    if (!j.contains("curves")) reader.Error(path + "/curves", "expected a list of curves");
    auto clip = std::make_shared<AnimationClip>();
    clip->_name = std::move(data.name);
    clip->_loop = data.loop;
    for (size_t c = 0; c < data.curves.size(); ++c) {
        const CurveFile& cf = data.curves[c];
        const std::string at = fmt::format("{}/curves/{}", path, c);
        if (cf.property == kNoProperty)
            reader.Error(at + "/property",
                         "expected one of \"localPosition\", \"localRotation\", \"localScale\"");
        if (cf.keys.empty()) reader.Error(at + "/keys", "expected a non-empty list of keys");
        Curve curve;
        curve.path = cf.path;
        curve.property = cf.property;
        for (size_t k = 0; k < cf.keys.size(); ++k) {
            const KeyFile& key = cf.keys[k];
            const std::string kat = fmt::format("{}/keys/{}", at, k);
            // Times must rise strictly: sampling divides by the gap between neighbouring keys, and
            // KeyBefore searches a sorted list. The first key may start later than 0. A bad key
            // ends the curve, since the next one is judged against the last accepted time.
            if (std::isnan(key.t) || key.t < 0 ||
                (!curve.times.empty() && key.t <= curve.times.back())) {
                reader.Error(kat + "/t", std::isnan(key.t)
                                             ? "expected a time in seconds"
                                             : "expected a time after the previous key's");
                break;
            }
            if (std::isnan(key.v.x)) {
                reader.Error(kat + "/v", curve.property == AnimatedProperty::LocalRotation
                                             ? "expected Euler angles [x, y, z] in degrees"
                                             : "expected a vector [x, y, z]");
                break;
            }
            // Each time is stored with exactly one value, in `rotations` or `vectors`, so the same
            // index finds both when sampling.
            curve.times.push_back(key.t);
            if (curve.property == AnimatedProperty::LocalRotation)
                curve.rotations.push_back(Math::Euler(key.v));
            else
                curve.vectors.push_back(key.v);
        }
        clip->AddCurve(std::move(curve));
    }
    return reader.ok() ? clip : nullptr;
}

// The clip is the root of its file, hence the empty path: an error in the first curve is placed at
// "/curves/0/...".
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j,
                                                       std::string_view where, std::string& error) {
    AssetReader reader(where);
    auto clip = Read(j, reader, "");
    if (!clip) reader.Fail(error);
    return clip;
}

void AnimationClip::AddCurve(Curve curve) {
    // The longest curve sets the clip's length. With curves ending at 0.8 and 1.2 the length is
    // 1.2, and the shorter one holds its last key from 0.8 on.
    if (!curve.times.empty()) _length = std::max(_length, curve.times.back());
    _curves.push_back(std::move(curve));
}

float AnimationClip::LocalTime(float time) const {
    // Also keeps a zero length away from fmod, which would return NaN.
    if (time <= 0.f || _length <= 0.f) return 0.f;
    if (!_loop) return std::min(time, _length);
    // `_localFor` starts as NaN, which equals nothing, so the first call computes. A looping clip
    // of length 1.2 asked at 3.0 gives about 0.6. The cache is written from a const method without
    // a lock, so one clip must be sampled by one thread at a time.
    if (time != _localFor) {
        _localFor = time;
        _local = std::fmod(time, _length);
    }
    return _local;
}

// The reference points into the curve's cache and changes when another time is sampled; copy the
// value to keep it. RotationAt shares the `_sampledAt` stamp, so a curve must be read only through
// the method that fits its property.
const Vector3& AnimationClip::Curve::VectorAt(float t) const {
    if (t != _sampledAt) {
        _sampledAt = t;
        _vector = SampleVector(*this, t);
    }
    return _vector;
}

const Quaternion& AnimationClip::Curve::RotationAt(float t) const {
    if (t != _sampledAt) {
        _sampledAt = t;
        _rotation = SampleRotation(*this, t);
    }
    return _rotation;
}

Vector3 AnimationClip::SampleVector(const Curve& curve, float t) {
    if (curve.vectors.empty()) return Vector3(0.f);
    const size_t i = KeyBefore(curve.times, t);
    // Returns a key unblended when `t` is at or past the last key, before the first, or exactly on
    // one. Past this line a later key exists and `u` lies between 0 and 1.
    if (i + 1 >= curve.times.size() || t <= curve.times[i]) return curve.vectors[i];
    // With keys at 0 and 1.2, t = 0.3 gives u = 0.25, a quarter of the way to the next value.
    const float u = (t - curve.times[i]) / (curve.times[i + 1] - curve.times[i]);
    return curve.vectors[i] + (curve.vectors[i + 1] - curve.vectors[i]) * u;
}

// Picks keys just as SampleVector does, but blends by slerp; a curve without rotation keys gives
// the identity.
Quaternion AnimationClip::SampleRotation(const Curve& curve, float t) {
    if (curve.rotations.empty()) return Math::Identity;
    const size_t i = KeyBefore(curve.times, t);
    if (i + 1 >= curve.times.size() || t <= curve.times[i]) return curve.rotations[i];
    const float u = (t - curve.times[i]) / (curve.times[i + 1] - curve.times[i]);
    return Math::Slerp(curve.rotations[i], curve.rotations[i + 1], u);
}

// Reads through the curve's cache, so applying it to several targets at the same time samples it
// once.
void AnimationClip::Apply(const Curve& curve, float t, Transform& target) {
    switch (curve.property) {
        case AnimatedProperty::LocalPosition:
            target.SetLocalPosition(curve.VectorAt(t));
            break;
        case AnimatedProperty::LocalRotation:
            target.SetLocalRotation(curve.RotationAt(t));
            break;
        case AnimatedProperty::LocalScale:
            target.SetLocalScale(curve.VectorAt(t));
            break;
    }
}

}  // namespace Engine
