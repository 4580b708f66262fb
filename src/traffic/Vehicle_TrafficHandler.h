#pragma once

#include "platform/object/Behaviour.h"
#include "platform/physics/Physics.h"
#include "traffic/StopLines.h"
#include "traffic/TrafficLod.h"

namespace kerbside {

class AISafetyCollider;
class AudioSource;
class BoxCollider;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

// Drives one pooled traffic car along the waypoint network: steers toward its node, slows or
// stops behind vehicles its three front rays see, stops at red traffic lines, rights itself
// after tipping over, and when the pool puts it back on the road holds it still for 0.3 s and
// returns it to the pool if another traffic car stands in its way. Far from the bus and out of
// sight it is moved along its lane by these same rules instead of on its wheels (TrafficLod).
class Vehicle_TrafficHandler : public Behaviour {
public:
    AISafetyCollider* SafetyCollider = nullptr;
    Rigidbody* rBody = nullptr;
    AudioSource* enginesound = nullptr;
    BoxCollider* bodyCollider = nullptr;  // the box the driver switches off and on
    BoxCollider* signalProbe = nullptr;   // the trigger that meets its stop lines, if not the body
    bool starthappened = false;
    RaycastHit Hit;
    Vector3 relativeVector{0.0f};
    float resetTime = 0.0f;
    int TorqueBySpeed_val = 1;
    int TorqueBySignal_val = 1;
    int BrakeBySignal_val = 0;
    Transform* CurrentNode = nullptr;
    GameObject* UsedSpawnPoint = nullptr;
    WheelCollider* WC_FL = nullptr;
    WheelCollider* WC_FR = nullptr;
    WheelCollider* WC_BL = nullptr;
    WheelCollider* WC_BR = nullptr;
    int MaxTorque = 800;
    int MaxBrakeTorque = 2150;
    int MaxSteerAngle = 30;
    float SteerInput = 0.0f;
    float CurrentSpeed = 0.0f;
    int MaxSpeed = 40;
    int CurrentTorque = 0;
    int CurrentBrakeTorque = 0;
    int IndexInPool = -1;
    float SensorLength = 12.0f;
    Transform* F_MidSensor = nullptr;
    Transform* F_LeftSensor = nullptr;
    Transform* F_RightSensor = nullptr;
    bool IsSignalOpen = true;
    bool inPool = false;  // set by the pool: only its members go back to it

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerStay(Collider* other) override;

    void DisableThisCar();
    void NoOneInSafetyCollider();
    void CheckRayCastForDetection();
    void Move();
    void DistanceFromPlayer();
    void SlowDown() {}
    void ContinueMovement() {}
    void ReverseTheCar() {}

    // False while the car is moved along its lane instead of on its wheels.
    bool simulatedInFull() const { return !lod_.far(); }
    // Every how many frames its driver runs now.
    int framesPerRun() const { return slice_.frames(); }

private:
    void HeadForSpawnNode();
    void SwitchWheels(bool on);
    // The torques for what `Hit`, seen from `sensor`, struck.
    void Sighted(const Transform& sensor);
    // The driver's rules for `dt` of game time, in their order.
    void Drive(float dt);
    void ChooseDetail(float dt);
    // Every how many frames the driver may run from here.
    int SliceFrames() const;
    void SenseFromBodies();
    void MoveAlongLane(float dt);

    bool enabledBefore_ = false;
    // The safety window's call is pending: the invoker's own look scans every pending call.
    bool settling_ = false;
    FarDrive lod_;
    DriveSlice slice_;
    StopLineVisits lineVisits_;
    TouchedLines touched_;
    bool parkedLastStep_ = false;  // out of the physics world in the last fixed step
};

// The trigger in front of a traffic car, awake only in the 0.3 s after the pool puts the car
// down: a traffic car touching it sends its car back to the pool.
class AISafetyCollider : public Behaviour {
public:
    Vehicle_TrafficHandler* parent = nullptr;

    void OnTriggerEnter(Collider* other) override;
};

// Makes a visible wheel follow the pose of its simulated wheel, while that wheel runs and the
// camera that draws can see it.
class Traffic_WheelMovement : public Behaviour {
public:
    WheelCollider* TargetCollider = nullptr;
    Vector3 WheelPos{0.0f};
    Quaternion WheelRot{1.0f, 0.0f, 0.0f, 0.0f};

    void LateUpdate() override;
};

}  // namespace kerbside
