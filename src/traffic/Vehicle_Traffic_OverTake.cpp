#include "traffic/Vehicle_Traffic_OverTake.h"

#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "traffic/TrafficDriving.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {
namespace {

constexpr float kOvertakeSteer = -8.0f;

}  // namespace

void Vehicle_Traffic_OverTake::FixedUpdate() {
    Sensor();
    Drive();
    if (CurrentNode && Vec3::Distance(transform()->position(), CurrentNode->position()) < 5.0f) {
        if (auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>()) {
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

void Vehicle_Traffic_OverTake::Drive() {
    if (!Wheels[2]) {
        return;
    }
    CurrentSpeed = TrafficDriving::SpeedKmh(*Wheels[2]);
    CurrentTorque = CurrentSpeed < MaxSpeed ? MaxTorque : 0.0f;
    if (!isOverTaking && CurrentNode) {
        SteerInput =
            TrafficDriving::SteerToward(*transform(), CurrentNode->position(), MaxSteerAngle);
    }
    RpcRemoteVehicleMove(CurrentTorque, SteerInput);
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
