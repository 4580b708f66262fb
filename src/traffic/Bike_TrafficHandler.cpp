#include "traffic/Bike_TrafficHandler.h"

#include <array>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "traffic/SensedSolids.h"
#include "traffic/TrafficDriving.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {

void Bike_TrafficHandler::Start() {
    auto* spawn = UsedSpawnPoint ? UsedSpawnPoint->GetComponent<Traffic_SpawnPoint>() : nullptr;
    CurrentNode = spawn ? spawn->FirstNode : nullptr;
}

void Bike_TrafficHandler::FixedUpdate() {
    Sensors();
    Drive();
    if (isBraking || !CurrentNode ||
        Vec3::Distance(transform()->position(), CurrentNode->position()) >= 5.0f) {
        return;
    }
    auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>();
    if (!node) {
        return;
    }
    if (node->Stop) {
        isBraking = true;
        StartCoroutine(StopFor(5.0f, true));
    } else {
        CurrentNode = node->RandomNext();
    }
}

void Bike_TrafficHandler::Sensors() {
    BrakeDistance = 5.0f;
    const std::array<Transform*, 3> sensors{FrontMiddleSensor, FrontLeftSensor, FrontRightSensor};
    // Only vehicles count: with none near a ray there is nothing to ask the physics.
    if (!gameObject()->world().shared<SensedSolids>().MayMeet(*gameObject(), sensors,
                                                              SensorLength)) {
        return;
    }
    for (Transform* sensor : sensors) {
        if (!sensor ||
            !Physics::Raycast(sensor->position(), sensor->forward(), Hit, SensorLength)) {
            continue;
        }
        if (!TrafficDriving::HitRootTagged(Hit, "TrafficVehicle") &&
            !TrafficDriving::HitRootTagged(Hit, "Player")) {
            continue;
        }
        isSlowingDown = true;
        StartCoroutine(SlowDown(1.0f));
        if (Vec3::Distance(Hit.point, sensor->position()) < BrakeDistance && !isBraking) {
            isBraking = true;
            StartCoroutine(StopFor(1.0f, false));
        }
    }
}

void Bike_TrafficHandler::Drive() {
    if (!Wheels[2]) {
        return;
    }
    CurrentSpeed = TrafficDriving::SpeedKmh(*Wheels[2]);
    CurrentTorque = CurrentSpeed < MaxSpeed && !isBraking && !isSlowingDown ? MaxTorque : 0.0f;
    const float steer = CurrentNode ? TrafficDriving::SteerToward(
                                          *transform(), CurrentNode->position(), MaxSteerAngle)
                                    : 0.0f;
    RpcRemoteVehicleMove(CurrentTorque, steer);
}

void Bike_TrafficHandler::RpcRemoteVehicleMove(float torque, float steer) {
    TrafficDriving::SetDrive(Wheels, torque, steer);
}

void Bike_TrafficHandler::RpcRemoteStopVehicle(float brakeTorque, bool lights) {
    TrafficDriving::SetBrakes(Wheels, brakeTorque);
    TrafficDriving::ShowAll(BackLights, lights);
}

Routine Bike_TrafficHandler::SlowDown(float duration) {
    MaxSpeed = 5.0f;
    co_await WaitForSeconds{duration};
    isSlowingDown = false;
    MaxSpeed = 30.0f;
}

Routine Bike_TrafficHandler::StopFor(float wait, bool nextNode) {
    CurrentBrakeTorque = MaxTorque;
    RpcRemoteStopVehicle(CurrentBrakeTorque, true);
    co_await WaitForSeconds{wait};
    if (nextNode && CurrentNode) {
        if (auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>()) {
            CurrentNode = node->RandomNext();
        }
    }
    isBraking = false;
    CurrentBrakeTorque = 0.0f;
    RpcRemoteStopVehicle(CurrentBrakeTorque, false);
}

}  // namespace kerbside
