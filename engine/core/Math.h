// Vector and rotation types of the engine, and the conversions the game uses.
// Axes: +x right, +y up, +z forward; rotations are plain quaternions.
#pragma once
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;

// A half-line from origin along a (normalised) direction.
struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::normalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace Math {

inline constexpr float Deg2Rad = 3.14159265358979323846f / 180.f;
inline constexpr float Rad2Deg = 180.f / 3.14159265358979323846f;
inline const Vector3 Forward{0, 0, 1};
inline const Vector3 Right{1, 0, 0};
inline const Vector3 Up{0, 1, 0};
inline const Quaternion Identity{1, 0, 0, 0};

inline float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Euler angles in degrees, applied z, then x, then y (the designers' convention).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
// Inverse of Euler: angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible;
// identity for a zero vector.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);
// Spherical interpolation with t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion AngleAxis(float degrees, const Vector3& axis);

}  // namespace Math
}  // namespace Engine
