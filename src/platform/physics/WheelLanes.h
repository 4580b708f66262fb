#pragma once

// The wheel solver's arithmetic written once for one wheel (float) and for four wheels of four
// bodies side by side (F4, one body a lane). Every operation is the same IEEE operation in the
// same order in both, and each std::min, std::max and std::clamp is the same comparison, so a
// lane gives to the bit what the one-wheel form gives: replays agree however bodies are batched.

#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/object/Math.h"

namespace kerbside::wheel_lanes {

using F4 = float __attribute__((vector_size(16)));
using M4 = std::int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

inline float Select(bool m, float a, float b) {
    return m ? a : b;
}
// Comparisons give lanes of all ones or all zeros, so the choice is a matter of bits.
inline F4 Select(M4 m, F4 a, F4 b) {
    return reinterpret_cast<F4>((m & reinterpret_cast<M4>(a)) | (~m & reinterpret_cast<M4>(b)));
}
inline bool And(bool a, bool b) {
    return a && b;
}
inline M4 And(M4 a, M4 b) {
    return a & b;
}
inline bool Not(bool a) {
    return !a;
}
inline M4 Not(M4 a) {
    return ~a;
}
inline bool Any(bool a) {
    return a;
}
inline bool All(bool a) {
    return a;
}
#if defined(__SSE__)
inline int Signs(M4 a) {
    return _mm_movemask_ps(reinterpret_cast<__m128>(a));
}
#else
inline int Signs(M4 a) {
    return (a[0] < 0) | (a[1] < 0) << 1 | (a[2] < 0) << 2 | (a[3] < 0) << 3;
}
#endif
inline bool Any(M4 a) {
    return Signs(a) != 0;
}
inline bool All(M4 a) {
    return Signs(a) == 0xf;
}

template <class F>
struct MaskOf {
    using type = bool;
};
template <>
struct MaskOf<F4> {
    using type = M4;
};
template <class F>
using Mask = typename MaskOf<F>::type;

inline float Abs(float a) {
    return std::abs(a);
}
inline F4 Abs(F4 a) {
    return reinterpret_cast<F4>(reinterpret_cast<M4>(a) & 0x7fffffff);
}
inline float Copysign(float magnitude, float sign) {
    return std::copysign(magnitude, sign);
}
inline F4 Copysign(F4 magnitude, F4 sign) {
    const M4 bits = (reinterpret_cast<M4>(magnitude) & 0x7fffffff) |
                    (reinterpret_cast<M4>(sign) & std::int32_t(0x80000000u));
    return reinterpret_cast<F4>(bits);
}
inline float Sqrt(float a) {
    return std::sqrt(a);
}
inline F4 Sqrt(F4 a) {
#if defined(__SSE__)
    return reinterpret_cast<F4>(_mm_sqrt_ps(reinterpret_cast<__m128>(a)));
#else
    return F4{std::sqrt(a[0]), std::sqrt(a[1]), std::sqrt(a[2]), std::sqrt(a[3])};
#endif
}

// As std::max, std::min and std::clamp decide.
template <class F>
F Splat(float x) {
    return F{} + x;
}

template <class F>
F Max(F a, F b) {
    return Select(a < b, b, a);
}
template <class F>
F Min(F a, F b) {
    return Select(b < a, b, a);
}
template <class F>
F Clamp(F v, F lo, F hi) {
    return Min(Max(v, lo), hi);
}

template <class F>
struct V3 {
    F x{}, y{}, z{};
};
// As glm::dot: the products summed from x.
template <class F>
F Dot(const V3<F>& a, const V3<F>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// atan within 0.005 rad, enough for a slip angle and cheaper than the library's.
template <class F>
F FastAtan(F x) {
    const F a = Abs(x);
    const F inner = a / (1.0f + 0.28f * a * a);
    const F outer = Mathf::PI / 2 - a / (a * a + 0.28f);
    return Copysign(Select(a <= 1.0f, inner, outer), x);
}

// A tyre's grip curve, see WheelFrictionCurve.
template <class F>
struct Curve {
    F extremumSlip{}, extremumValue{}, asymptoteSlip{}, asymptoteValue{}, stiffness{};

    F Evaluate(F slip) const {
        const F s = Abs(slip);
        const F t = s / extremumSlip;
        const F rising = extremumValue * t * (2.0f - t);  // steep at first, flat at the peak
        const F u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        const F easing =
            extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
        const F value = Select(
            And(extremumSlip > 0.0f, s < extremumSlip), rising,
            Select(And(s<asymptoteSlip, asymptoteSlip> extremumSlip), easing, asymptoteValue));
        return value * stiffness;
    }
};

// A rigid body's motion as the wheels push it, in the wheels' lanes.
template <class F>
struct ChassisLanes {
    V3<F> v, w;
    F invMass;
    V3<F> gravity;

    F Along(const V3<F>& dir, const V3<F>& a) const { return Dot(v, dir) + Dot(w, a); }
    void Push(const V3<F>& dir, const V3<F>& ia, F j, Mask<F> m) {
        const F s = j * invMass;
        if (All(m)) {
            v = {v.x + dir.x * s, v.y + dir.y * s, v.z + dir.z * s};
            w = {w.x + ia.x * j, w.y + ia.y * j, w.z + ia.z * j};
            return;
        }
        v = {Select(m, v.x + dir.x * s, v.x), Select(m, v.y + dir.y * s, v.y),
             Select(m, v.z + dir.z * s, v.z)};
        w = {Select(m, w.x + ia.x * j, w.x), Select(m, w.y + ia.y * j, w.y),
             Select(m, w.z + ia.z * j, w.z)};
    }
};

// One wheel's part of the solve: what the step's set-up found and what the sub-steps carry on.
template <class F>
struct WheelLanes {
    Mask<F> grounded{};
    // Suspension axis, ground normal and the tyre's axes; for each, the arm's cross product
    // (a) and that turned by the inverse inertia (i).
    V3<F> up{}, normal{}, forward{}, side{};
    V3<F> aUp{}, aNormal{}, aForward{}, aSide{};
    V3<F> iNormal{}, iForward{}, iSide{};
    // The body's inverse effective mass along an axis at the contact, and reciprocals the
    // passes multiply by: of wForward, of wSide and of spin and road coupled along the tyre.
    F wNormal{}, wForward{}, wSide{}, invWForward{}, invWSide{}, invCoupled{};
    F maxTravel{}, restTravel{}, radius{}, inertia{}, invInertia{};
    F spring{}, damper{}, motorTorque{}, brakeTorque{},
        dampingRate{};  // brake and damping at least 0
    Curve<F> forwardCurve{}, sideCurve{};
    F peakForward{}, peakSide{};  // the curves' peaks, at least 0

    F travel{}, omega{};
    // Along, across and brake per second at the end of the last sub-step, where the next
    // solve starts.
    F fx{}, fy{}, fb{};
    F jx{}, jy{}, jb{};
    F load{}, impulseSum{}, slipX{}, slipY{};
    F limitX{}, limitY{}, peakX{}, peakY{};
};

// Calls op(to.f, from.f...) for every field f of a wheel's records that the sub-steps start
// from, in one order; the rest they work out before reading.
template <class To, class Op, class... From>
void ForEachField(To& to, Op op, From&... from) {
    op(to.grounded, from.grounded...);
    op(to.up.x, from.up.x...);
    op(to.up.y, from.up.y...);
    op(to.up.z, from.up.z...);
    op(to.normal.x, from.normal.x...);
    op(to.normal.y, from.normal.y...);
    op(to.normal.z, from.normal.z...);
    op(to.forward.x, from.forward.x...);
    op(to.forward.y, from.forward.y...);
    op(to.forward.z, from.forward.z...);
    op(to.side.x, from.side.x...);
    op(to.side.y, from.side.y...);
    op(to.side.z, from.side.z...);
    op(to.aUp.x, from.aUp.x...);
    op(to.aUp.y, from.aUp.y...);
    op(to.aUp.z, from.aUp.z...);
    op(to.aNormal.x, from.aNormal.x...);
    op(to.aNormal.y, from.aNormal.y...);
    op(to.aNormal.z, from.aNormal.z...);
    op(to.aForward.x, from.aForward.x...);
    op(to.aForward.y, from.aForward.y...);
    op(to.aForward.z, from.aForward.z...);
    op(to.aSide.x, from.aSide.x...);
    op(to.aSide.y, from.aSide.y...);
    op(to.aSide.z, from.aSide.z...);
    op(to.iNormal.x, from.iNormal.x...);
    op(to.iNormal.y, from.iNormal.y...);
    op(to.iNormal.z, from.iNormal.z...);
    op(to.iForward.x, from.iForward.x...);
    op(to.iForward.y, from.iForward.y...);
    op(to.iForward.z, from.iForward.z...);
    op(to.iSide.x, from.iSide.x...);
    op(to.iSide.y, from.iSide.y...);
    op(to.iSide.z, from.iSide.z...);
    op(to.wNormal, from.wNormal...);
    op(to.wForward, from.wForward...);
    op(to.wSide, from.wSide...);
    op(to.invWForward, from.invWForward...);
    op(to.invWSide, from.invWSide...);
    op(to.invCoupled, from.invCoupled...);
    op(to.maxTravel, from.maxTravel...);
    op(to.restTravel, from.restTravel...);
    op(to.radius, from.radius...);
    op(to.inertia, from.inertia...);
    op(to.invInertia, from.invInertia...);
    op(to.spring, from.spring...);
    op(to.damper, from.damper...);
    op(to.motorTorque, from.motorTorque...);
    op(to.brakeTorque, from.brakeTorque...);
    op(to.dampingRate, from.dampingRate...);
    op(to.peakForward, from.peakForward...);
    op(to.peakSide, from.peakSide...);
    op(to.travel, from.travel...);
    op(to.omega, from.omega...);
    op(to.fx, from.fx...);
    op(to.fy, from.fy...);
    op(to.fb, from.fb...);
    op(to.forwardCurve.extremumSlip, from.forwardCurve.extremumSlip...);
    op(to.forwardCurve.extremumValue, from.forwardCurve.extremumValue...);
    op(to.forwardCurve.asymptoteSlip, from.forwardCurve.asymptoteSlip...);
    op(to.forwardCurve.asymptoteValue, from.forwardCurve.asymptoteValue...);
    op(to.forwardCurve.stiffness, from.forwardCurve.stiffness...);
    op(to.sideCurve.extremumSlip, from.sideCurve.extremumSlip...);
    op(to.sideCurve.extremumValue, from.sideCurve.extremumValue...);
    op(to.sideCurve.asymptoteSlip, from.sideCurve.asymptoteSlip...);
    op(to.sideCurve.asymptoteValue, from.sideCurve.asymptoteValue...);
    op(to.sideCurve.stiffness, from.sideCurve.stiffness...);
}

}  // namespace kerbside::wheel_lanes
