/*
 * These helpers hold no state of their own: the drivers pass in the transform, the wheels and the
 * reset count, and the results go straight back to them or onto the objects. Null wheels are
 * skipped, so a vehicle may fill fewer than four entries, but the objects of ShowAll and the
 * collider of a hit are used unchecked.
 */
#include "traffic/TrafficDriving.h"

#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside::TrafficDriving {

float SpeedKmh(const WheelCollider& wheel) {
    // The circumference times the turns a minute gives metres a minute, and 60 / 1000 makes that
    // km/h: a radius of 0.35 m at 500 rpm is about 66 km/h.
    return wheel.radius * 2.0f * Mathf::PI * wheel.rpm() * 60.0f / 1000.0f;
}

float SteerToward(const Transform& car, const Vector3& target, float maxSteerAngle) {
    const Vector3 local = car.InverseTransformPoint(target);
    const float length = glm::length(local);
    // A target 3 m to the right and 4 m ahead gives 3 / 5, so 0.6 of full lock. One on the origin
    // has no direction and steers straight.
    return length > 0.0f ? local.x / length * maxSteerAngle : 0.0f;
}

void Righting(Transform& car, float& resetTime, float dt) {
    // The roll is atan2(right.y, up.y): with up.y above 0.51 it is within ±60°, so the Euler
    // angles of a car on its wheels need not be worked out every frame.
    if (car.up().y <= 0.51f) {
        const float roll = car.eulerAngles().z;
        if (roll > 60.0f && roll < 300.0f) {
            resetTime += dt;
        }
    }
    if (resetTime > 3.0f) {
        const float yaw = car.eulerAngles().y;
        car.SetPositionAndRotation(car.position() + Vector3(0.0f, 3.0f, 0.0f),
                                   Quat::Euler(0.0f, yaw, 0.0f));
        resetTime = 0.0f;
    }
}

void SetDrive(const Wheels4& wheels, float motorTorque, float steerAngle) {
    for (int i : {2, 3}) {
        if (wheels[i]) {
            wheels[i]->motorTorque = motorTorque;
        }
    }
    for (int i : {0, 1}) {
        if (wheels[i]) {
            wheels[i]->steerAngle = steerAngle;
        }
    }
}

void SetBrakes(const Wheels4& wheels, float brakeTorque) {
    for (WheelCollider* w : wheels) {
        if (w) {
            w->brakeTorque = brakeTorque;
        }
    }
}

void ShowAll(const std::vector<GameObject*>& objects, bool shown) {
    for (GameObject* o : objects) {
        o->SetActive(shown);
    }
}

const GameObject* HitRoot(const RaycastHit& hit) {
    return hit.collider->transform()->root()->gameObject();
}

bool HitRootTagged(const RaycastHit& hit, const char* tag) {
    return HitRoot(hit)->CompareTag(tag) ||
           (hit.transform && hit.transform->gameObject()->CompareTag(tag));
}

}  // namespace kerbside::TrafficDriving
