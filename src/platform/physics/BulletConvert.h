/*
 * Converts vectors, rotations and poses between the engine's math types and Bullet's.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/object/Math.h"

namespace kerbside {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
// The casts keep this valid when Bullet is built with double scalars.
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// Quaternion takes w first, while btQuaternion takes it last.
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace kerbside
