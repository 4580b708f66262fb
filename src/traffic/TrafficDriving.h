#pragma once

#include <array>
#include <vector>

#include "platform/object/Math.h"

namespace kerbside {

class GameObject;
class Transform;
class WheelCollider;
struct RaycastHit;

// What every traffic driver measures and steers the same way.
namespace TrafficDriving {

// Road speed of a wheel, km/h; negative while it turns backwards.
float SpeedKmh(const WheelCollider& wheel);

// Steering angle toward `target`: its sideways share in the car's own frame times full lock.
float SteerToward(const Transform& car, const Vector3& target, float maxSteerAngle);

// Counts time spent with a roll strictly between 60 and 300 degrees (spells add up) and, once
// the count passes 3 s, stands the car upright on its heading, 3 m higher, and starts again.
void Righting(Transform& car, float& resetTime, float dt);

// The drive of a four-wheeled scene car or bike: entries 0 and 1 steer, 2 and 3 are driven.
using Wheels4 = std::array<WheelCollider*, 4>;
void SetDrive(const Wheels4& wheels, float motorTorque, float steerAngle);
void SetBrakes(const Wheels4& wheels, float brakeTorque);
void ShowAll(const std::vector<GameObject*>& objects, bool shown);

// Whether a ray hit struck a vehicle carrying `tag`: the hit collider's hierarchy root, or the
// body it belongs to, since the pool's cars and the bus stand under holder objects.
bool HitRootTagged(const RaycastHit& hit, const char* tag);
// The top of the hit collider's hierarchy.
const GameObject* HitRoot(const RaycastHit& hit);

}  // namespace TrafficDriving
}  // namespace kerbside
