#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// World units are metres; Y up, +Z forward, +X right. Angles are degrees at every interface.
// Euler angles follow the game's convention: roll about Z first, then pitch about X, then yaw
// about Y (rotation = yaw * pitch * roll); angles read back lie in 0..360.
namespace kerbside {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Vec3 {
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};

float Magnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);  // zero stays zero
float Distance(const Vector3& a, const Vector3& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to 0..1
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float Angle(const Vector3& from, const Vector3& to);  // unsigned, degrees
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
}  // namespace Vec3

namespace Quat {
inline const Quaternion identity{1.0f, 0.0f, 0.0f, 0.0f};

Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& angles);
Vector3 ToEuler(const Quaternion& q);  // each angle in 0..360
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+Z) looks along `forward` with its up as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped, shortest path
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   // normalised, shortest
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
float Angle(const Quaternion& a, const Quaternion& b);
}  // namespace Quat

// A half-line from `origin` along `direction` (normalised when made with the constructor).
// An axis-aligned box.
struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    void Encapsulate(const Vector3& p);
};

struct Ray {
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::normalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.401298e-45f;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference between two angles, in -180..180.
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
// Halves round to the even neighbour: 2.5 → 2, 3.5 → 4, -2.5 → -2.
float Round(float v);
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
float Sign(float v);  // 1 for zero and positive, -1 for negative
bool Approximately(float a, float b);
}  // namespace Mathf

}  // namespace kerbside
