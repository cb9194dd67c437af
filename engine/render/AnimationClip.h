// Keyframed local poses over time: position, rotation and scale of an object or of its
// named descendants, sampled linearly (rotations by slerp), played once or looped.
#pragma once
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace Engine {

class AssetReader;
class Transform;

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

class AnimationClip {
public:
    struct Curve {
        std::string path;  // "" is the animated object itself; "Body/Lid" a descendant
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        std::vector<float> times;           // ascending
        std::vector<Vector3> vectors;       // position and scale keys
        std::vector<Quaternion> rotations;  // rotation keys

        // The value at the clip-local time `t`, worked out once for every animator that
        // plays the curve at that moment (the level's spinning batteries share one a frame).
        const Vector3& VectorAt(float t) const;
        const Quaternion& RotationAt(float t) const;

    private:
        mutable float _sampledAt = std::numeric_limits<float>::quiet_NaN();
        mutable Vector3 _vector{0.f};
        mutable Quaternion _rotation{1, 0, 0, 0};
    };

    // Reads a clip from its JSON form at `path` of the reader's file; null after the errors
    // went to the reader ("<file>: <path>/<field>: expected …").
    //   {"name": "Spin", "loop": true, "curves": [{"path": "Body", "property": "localRotation",
    //    "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1.2, "v": [0, 360, 0]}]}]}
    static std::shared_ptr<AnimationClip> Read(const nlohmann::json& j, AssetReader& reader,
                                               const std::string& path);
    // The same for a clip that is a file of its own (`where` names it in the errors).
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string_view where,
                                                   std::string& error);

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    bool loop() const { return _loop; }
    const std::vector<Curve>& curves() const { return _curves; }

    // Clip-local time for a time since the clip began: wrapped when looping, held at the
    // end otherwise. The last answer is kept for the next animator that asks at that time.
    float LocalTime(float time) const;
    static Vector3 SampleVector(const Curve& curve, float localTime);
    static Quaternion SampleRotation(const Curve& curve, float localTime);
    // Writes the curve's value at `localTime` into `target`.
    static void Apply(const Curve& curve, float localTime, Transform& target);

    // Builders for clips made in code.
    void SetName(std::string name) { _name = std::move(name); }
    void SetLoop(bool loop) { _loop = loop; }
    void AddCurve(Curve curve);

private:
    std::string _name;
    float _length = 0.f;
    bool _loop = false;
    std::vector<Curve> _curves;
    mutable float _localFor = std::numeric_limits<float>::quiet_NaN(), _local = 0.f;
};

}  // namespace Engine
