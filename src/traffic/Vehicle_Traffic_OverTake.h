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

// Drives a car that stands in the scene from the start along the waypoint network: it swerves
// left past a vehicle its one front ray sees instead of queueing, and backs off for a second
// from anything too close. It ignores signal lines and never returns to a pool. All of it runs
// once per physics step. Far from the bus and out of sight it drives its loop off its wheels
// (TrafficLod), where it queues behind what its ray sees instead: swerving needs its wheels.
class Vehicle_Traffic_OverTake : public Behaviour {
public:
    // The physics layer of what the car backs off from: the scene puts walls and buildings on it.
    static constexpr int BackOffLayer = 14;

    Transform* CurrentNode = nullptr;
    float MaxSteerAngle = 30.0f;
    // 0 and 1 steer (the front pair); 2 and 3 are driven; speed is read from 2.
    TrafficDriving::Wheels4 Wheels{};
    float MaxTorque = 800.0f;
    float CurrentTorque = 0.0f;
    float CurrentSpeed = 0.0f;
    float MaxSpeed = 40.0f;
    bool Reversing = false;
    bool isOverTaking = false;
    std::vector<GameObject*> BackLights;
    float resetTime = 0.0f;
    float SensorLength = 12.0f;
    Transform* FrontMiddleSensor = nullptr;
    float SteerInput = 0.0f;
    RaycastHit Hit;

    void Start() override;
    void FixedUpdate() override;

    void RpcRemoteVehicleMove(float torque, float steer);
    void RpcRemoteStopVehicle(float brakeTorque, bool lights);

    // False while the car drives its loop off its wheels.
    bool simulatedInFull() const { return !lod_.far(); }

private:
    void Sensor();
    void SenseFromBodies();
    void Drive();
    Routine SlowDown(float duration);

    FarDrive lod_;
    Rigidbody* body_ = nullptr;
};

}  // namespace kerbside
