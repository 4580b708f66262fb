#include "traffic/Vehicle_Traffic_OverTake.h"

#include <array>

#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "traffic/TrafficDriving.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

constexpr float kOvertakeSteer = -8.0f;

}  // namespace

void Vehicle_Traffic_OverTake::Start() {
    body_ = GetComponent<Rigidbody>();
    lod_.traffic = GetComponent<TrafficBody>();
    // The scene puts the car on its lane, facing its first node.
    lod_.StartLink(transform()->position());
}

void Vehicle_Traffic_OverTake::FixedUpdate() {
    // First, so the step moves the car once, on its wheels or off them. It leaves its wheels
    // only driving along its lane, neither swerving nor backing off.
    if (body_ && CurrentNode && (lod_.far() || (!isOverTaking && !Reversing))) {
        lod_.Settle(*body_, Wheels, *CurrentNode, Time::deltaTime());
    }
    if (lod_.far()) {
        SenseFromBodies();
    } else {
        Sensor();
    }
    Drive();
    if (CurrentNode && Vec3::Distance(transform()->position(), CurrentNode->position()) < 5.0f) {
        if (auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>()) {
            lod_.StartLink(CurrentNode->position(), true);
            CurrentNode = node->RandomNext();
        }
    }
    TrafficDriving::Righting(*transform(), resetTime, Time::deltaTime());
}

void Vehicle_Traffic_OverTake::Sensor() {
    if (!FrontMiddleSensor || !Physics::Raycast(FrontMiddleSensor->position(),
                                                FrontMiddleSensor->forward(), Hit, SensorLength)) {
        return;
    }
    const float distance = Vec3::Distance(Hit.point, FrontMiddleSensor->position());
    if (Hit.collider->gameObject()->layer() == BackOffLayer && distance < 6.0f && !Reversing) {
        Reversing = true;
        StartCoroutine(SlowDown(1.0f));
    }
    if (TrafficDriving::HitRootTagged(Hit, "TrafficVehicle") ||
        TrafficDriving::HitRootTagged(Hit, "Player") ||
        TrafficDriving::HitRoot(Hit)->name() == "SelectionObjects") {
        isOverTaking = true;
        SteerInput = kOvertakeSteer;
        if (distance < 3.0f && !Reversing) {
            Reversing = true;
            isOverTaking = false;
            StartCoroutine(SlowDown(1.0f));
        }
    } else {
        isOverTaking = false;
    }
}

// Its ray against the vehicles' boxes only: what it sees it keeps a gap behind, and it swerves
// past nothing, so nothing it sees sets it overtaking or backing off.
void Vehicle_Traffic_OverTake::SenseFromBodies() {
    const std::array<Transform*, 1> sensor{FrontMiddleSensor};
    lod_.SenseAhead(*gameObject(), sensor, SensorLength,
                    [&](const Transform&, const RaycastHit& hit) { Hit = hit; });
}

void Vehicle_Traffic_OverTake::Drive() {
    if (!Wheels[2]) {
        return;
    }
    if (!lod_.far()) {
        CurrentSpeed = TrafficDriving::SpeedKmh(*Wheels[2]);
    }
    CurrentTorque = CurrentSpeed < MaxSpeed ? MaxTorque : 0.0f;
    if (!isOverTaking && CurrentNode) {
        SteerInput =
            TrafficDriving::SteerToward(*transform(), CurrentNode->position(), MaxSteerAngle);
    }
    RpcRemoteVehicleMove(CurrentTorque, SteerInput);
    if (lod_.far()) {
        CurrentSpeed = lod_.Roll(*body_, *CurrentNode, Wheels, Time::deltaTime()) * 3.6f;
    }
}

void Vehicle_Traffic_OverTake::RpcRemoteVehicleMove(float torque, float steer) {
    TrafficDriving::SetDrive(Wheels, Reversing ? -torque : torque, steer);
}

void Vehicle_Traffic_OverTake::RpcRemoteStopVehicle(float brakeTorque, bool lights) {
    TrafficDriving::SetBrakes(Wheels, brakeTorque);
    TrafficDriving::ShowAll(BackLights, lights);
}

Routine Vehicle_Traffic_OverTake::SlowDown(float duration) {
    MaxSpeed = 5.0f;
    co_await WaitForSeconds{duration};
    Reversing = false;
    MaxSpeed = 30.0f;
}

}  // namespace kerbside
