/*
 * Vector, quaternion, box and scalar helpers on top of glm. They keep no state between calls:
 * SmoothDamp hands its velocity back to the caller and Encapsulate grows its own box. Euler
 * composes its turns from AngleAxis, and stepping or blending angles goes through DeltaAngle,
 * which wraps with Repeat. Several functions give degenerate input, such as a zero vector, a fixed
 * answer where the formula would divide by zero.
 */
#include "platform/object/Math.h"

#include <algorithm>
#include <cmath>

namespace kerbside {

namespace Vec3 {

float Magnitude(const Vector3& v) {
    return glm::length(v);
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : zero;
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) {
        return target;
    }
    return current + d / dist * maxDelta;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    // The sign tells which way the turn runs about the axis: forward to right about up gives 90,
    // right to forward gives -90.
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < Mathf::Epsilon) {
        return v;
    }
    // Dividing by the squared length lets the normal have any length: (1, 2, 3) against (0, 2, 0)
    // gives (1, 0, 3).
    return v - normal * glm::dot(v, normal) / sq;
}

}  // namespace Vec3

namespace Quat {

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

Quaternion Euler(const Vector3& a) {
    return Euler(a.x, a.y, a.z);
}

Vector3 ToEuler(const Quaternion& q) {
    // Rotation matrix of yaw * pitch * roll; glm stores columns, so m[c][r] is row r, column c.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinPitch);
    float y;
    float z;
    // Near straight up or down, yaw and roll turn about the same line, so roll is read as 0 and
    // yaw takes both: yaw 30, pitch 90, roll 10 comes back as 20, 90, 0.
    if (std::abs(sinPitch) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = Mathf::Repeat(radians * Mathf::Rad2Deg, 360.0f);
        // A tiny negative angle would wrap to almost 360; it is read as 0.
        return d >= 359.9999f ? 0.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    if (n == Vec3::zero) {
        return identity;
    }
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec3::Normalized(forward);
    if (f == Vec3::zero) {
        return identity;
    }
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-10f) {
        // Looking straight along `up`: any right vector perpendicular to forward will do.
        r = glm::cross(std::abs(f.x) < 0.9f ? Vec3::right : Vec3::forward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // A quaternion and its negative are the same rotation; flipping b on a negative dot product
    // takes the shorter arc.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                 a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Angles below about 0.16
    // degrees read as exactly 0, the case RotateTowards tests before it divides.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = Vec3::Normalized(from);
    Vector3 t = Vec3::Normalized(to);
    if (f == Vec3::zero || t == Vec3::zero) {
        return identity;
    }
    float d = glm::dot(f, t);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vector3 axis = glm::cross(std::abs(f.x) < 0.9f ? Vec3::right : Vec3::up, f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = glm::cross(f, t);
    // 1 + cos and sin of an angle are in the same ratio as cos and sin of its half, so normalising
    // yields the rotation. Near half a turn both vanish, hence the branch above.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

}  // namespace Quat

// A default box is the point at the origin, so set min and max to a first point unless the origin
// belongs inside.
void Bounds::Encapsulate(const Vector3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

namespace Mathf {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    // Floor wraps negative values upwards: -30 over 360 gives 330. With rounding the result can
    // equal length itself.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 gives 20, from 10 to 350 gives 340 and then -20; exactly half a turn stays
    // 180.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) {
        return target;
    }
    // Aiming at current + d takes the short way round, and the result may leave 0..360: from 350
    // towards 10 by 5 gives 355, by 20 gives 370.
    return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x), the decay of a critically damped spring over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the gap limits the speed: maxSpeed 10 with smoothTime 0.5 chases a point at most 5
    // away.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // True when the step has passed the real target from either side; the result then lands on it.
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = (result - original) / deltaTime;
    }
    return result;
}

float Round(float v) {
    return std::nearbyint(v);
}  // default rounding mode: half to even
int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
int FloorToInt(float v) {
    // Rounds downwards for negatives too: -0.5 gives -1, where the cast alone would give 0.
    return static_cast<int>(std::floor(v));
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

bool Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, so 1000 matches 1000.0005, but near
    // zero it shrinks to almost nothing: 0 does not match 1e-6.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}

}  // namespace Mathf

}  // namespace kerbside
