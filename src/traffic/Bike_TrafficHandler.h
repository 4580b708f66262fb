#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/physics/Physics.h"
#include "platform/time/Coroutine.h"
#include "traffic/TrafficDriving.h"

namespace kerbside {

class GameObject;
class Transform;
class WheelCollider;

// Rides a bike that stands in the scene from the start along the waypoint network: it slows
// while any of its three front rays sees a vehicle, stops for a second when one is near, and
// halts for five seconds with its brake lights on at stop nodes. It ignores signal lines,
// never returns to a pool and has no righting rule. All of it runs once per physics step.
class Bike_TrafficHandler : public Behaviour {
public:
    GameObject* UsedSpawnPoint = nullptr;  // carries a Traffic_SpawnPoint
    Transform* CurrentNode = nullptr;
    float MaxSteerAngle = 30.0f;
    // 0 and 1 steer; 2 and 3 are driven; speed is read from 2.
    TrafficDriving::Wheels4 Wheels{};
    float MaxTorque = 800.0f;  // also the brake torque of a stop
    float CurrentTorque = 0.0f;
    float CurrentBrakeTorque = 0.0f;
    float CurrentSpeed = 0.0f;
    float MaxSpeed = 25.0f;
    bool isBraking = false;
    bool isSlowingDown = false;
    float BrakeDistance = 5.0f;
    std::vector<GameObject*> BackLights;
    float SensorLength = 10.0f;
    Transform* FrontMiddleSensor = nullptr;
    Transform* FrontLeftSensor = nullptr;
    Transform* FrontRightSensor = nullptr;
    RaycastHit Hit;

    void Start() override;
    void FixedUpdate() override;

    void RpcRemoteVehicleMove(float torque, float steer);
    void RpcRemoteStopVehicle(float brakeTorque, bool lights);

private:
    void Sensors();
    void Drive();
    Routine SlowDown(float duration);
    Routine StopFor(float wait, bool nextNode);
};

}  // namespace kerbside
