// Clip parsing and sampling.
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"

namespace Engine {

namespace {

bool ReadVector3(const nlohmann::json& v, Vector3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

bool ParseProperty(const std::string& s, AnimatedProperty& out) {
    if (s == "localPosition")
        out = AnimatedProperty::LocalPosition;
    else if (s == "localRotation")
        out = AnimatedProperty::LocalRotation;
    else if (s == "localScale")
        out = AnimatedProperty::LocalScale;
    else
        return false;
    return true;
}

// Index of the key at or before `t` (keys are ascending, at least one).
size_t KeyBefore(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j,
                                                       std::string_view where, std::string& error) {
    auto fail = [&](const std::string& field, const char* expected) {
        error = fmt::format("{}.{}: expected {}", where, field, expected);
        return nullptr;
    };
    if (!j.is_object()) {
        error = fmt::format("{}: expected an object", where);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("name")) {
        if (!j["name"].is_string()) return fail("name", "a string");
        clip->_name = j["name"].get<std::string>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return fail("loop", "true or false");
        clip->_loop = j["loop"].get<bool>();
    }
    if (!j.contains("curves") || !j["curves"].is_array()) return fail("curves", "a list of curves");
    const auto& curves = j["curves"];
    for (size_t c = 0; c < curves.size(); ++c) {
        const auto& cj = curves[c];
        const std::string at = fmt::format("curves[{}]", c);
        if (!cj.is_object()) return fail(at, "an object");
        Curve curve;
        if (cj.contains("path")) {
            if (!cj["path"].is_string()) return fail(at + ".path", "a string");
            curve.path = cj["path"].get<std::string>();
        }
        if (!cj.contains("property") || !cj["property"].is_string() ||
            !ParseProperty(cj["property"].get<std::string>(), curve.property))
            return fail(at + ".property", "localPosition, localRotation or localScale");
        if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
            return fail(at + ".keys", "a non-empty list of keys");
        const auto& keys = cj["keys"];
        for (size_t k = 0; k < keys.size(); ++k) {
            const auto& kj = keys[k];
            const std::string kat = fmt::format("{}.keys[{}]", at, k);
            if (!kj.is_object() || !kj.contains("t") || !kj["t"].is_number())
                return fail(kat + ".t", "a time in seconds");
            const float t = kj["t"].get<float>();
            if (!std::isfinite(t) || t < 0 || (!curve.times.empty() && t <= curve.times.back()))
                return fail(kat + ".t", "a time after the previous key's");
            Vector3 v;
            if (!kj.contains("v") || !ReadVector3(kj["v"], v))
                return fail(kat + ".v", curve.property == AnimatedProperty::LocalRotation
                                            ? "Euler angles [x, y, z] in degrees"
                                            : "a vector [x, y, z]");
            curve.times.push_back(t);
            if (curve.property == AnimatedProperty::LocalRotation)
                curve.rotations.push_back(Math::Euler(v));
            else
                curve.vectors.push_back(v);
        }
        clip->AddCurve(std::move(curve));
    }
    return clip;
}

void AnimationClip::AddCurve(Curve curve) {
    if (!curve.times.empty()) _length = std::max(_length, curve.times.back());
    _curves.push_back(std::move(curve));
}

float AnimationClip::LocalTime(float time) const {
    if (time <= 0.f || _length <= 0.f) return 0.f;
    if (!_loop) return std::min(time, _length);
    return std::fmod(time, _length);
}

Vector3 AnimationClip::SampleVector(const Curve& curve, float t) {
    if (curve.vectors.empty()) return Vector3(0.f);
    const size_t i = KeyBefore(curve.times, t);
    if (i + 1 >= curve.times.size() || t <= curve.times[i]) return curve.vectors[i];
    const float u = (t - curve.times[i]) / (curve.times[i + 1] - curve.times[i]);
    return curve.vectors[i] + (curve.vectors[i + 1] - curve.vectors[i]) * u;
}

Quaternion AnimationClip::SampleRotation(const Curve& curve, float t) {
    if (curve.rotations.empty()) return Math::Identity;
    const size_t i = KeyBefore(curve.times, t);
    if (i + 1 >= curve.times.size() || t <= curve.times[i]) return curve.rotations[i];
    const float u = (t - curve.times[i]) / (curve.times[i + 1] - curve.times[i]);
    return Math::Slerp(curve.rotations[i], curve.rotations[i + 1], u);
}

void AnimationClip::Apply(const Curve& curve, float t, Transform& target) {
    switch (curve.property) {
        case AnimatedProperty::LocalPosition:
            target.SetLocalPosition(SampleVector(curve, t));
            break;
        case AnimatedProperty::LocalRotation:
            target.SetLocalRotation(SampleRotation(curve, t));
            break;
        case AnimatedProperty::LocalScale:
            target.SetLocalScale(SampleVector(curve, t));
            break;
    }
}

}  // namespace Engine
