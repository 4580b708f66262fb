#pragma once

#include <vector>

#include "platform/object/Behaviour.h"
#include "platform/physics/Physics.h"
#include "platform/time/Coroutine.h"
#include "traffic/TrafficDriving.h"
#include "traffic/TrafficLod.h"

namespace kerbside {

class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

// Rides a bike that stands in the scene from the start along the waypoint network: it slows
// while any of its three front rays sees a vehicle, stops for a second when one is near, and
// halts for five seconds with its brake lights on at stop nodes. It ignores signal lines,
// never returns to a pool and has no righting rule. All of it runs once per physics step. Far
// from the bus and out of sight it rides its loop by these same rules off its wheels, sensing
// vehicles by their boxes (TrafficLod).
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

    // False while the bike rides its loop off its wheels.
    bool simulatedInFull() const { return !lod_.far(); }

private:
    void Sensors();
    // The rules for what `Hit`, seen from `sensor`, struck.
    void Sighted(const Transform& sensor);
    void Drive();
    void HeadFor(Transform* node);
    Routine SlowDown(float duration);
    Routine StopFor(float wait, bool nextNode);

    FarDrive lod_;
    Rigidbody* body_ = nullptr;
};

}  // namespace kerbside
