/*
 * Steers a bike from node to node, with two flags deciding whether it gets drive torque. Each
 * physics step senses first and drives second, so a vehicle sighted now cuts the torque in the
 * same step. Sightings and stop nodes start timed routines that raise the brakes or lower the
 * speed cap and undo it later. The far mode swaps the ray casts and wheel speed for FarDrive's
 * versions but shares the sighting and node rules.
 */
#include "traffic/Bike_TrafficHandler.h"

#include <array>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "traffic/SensedSolids.h"
#include "traffic/TrafficDriving.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {

// CurrentNode is overwritten even when no spawn point is found; it is then null, and the bike
// neither steers nor looks for nodes.
void Bike_TrafficHandler::Start() {
    auto* spawn = UsedSpawnPoint ? UsedSpawnPoint->GetComponent<Traffic_SpawnPoint>() : nullptr;
    CurrentNode = spawn ? spawn->FirstNode : nullptr;
    body_ = GetComponent<Rigidbody>();
    lod_.traffic = GetComponent<TrafficBody>();
    if (spawn) {
        lod_.StartLink(UsedSpawnPoint->transform()->position());
    }
}

// Needs a current node, as the new link starts from its position; that is why StartLink comes
// before the assignment.
void Bike_TrafficHandler::HeadFor(Transform* node) {
    lod_.StartLink(CurrentNode->position(), true);
    CurrentNode = node;
}

void Bike_TrafficHandler::FixedUpdate() {
    // First, so the step moves the bike once, on its wheels or off them.
    if (body_ && CurrentNode) {
        lod_.Settle(*body_, Wheels, *CurrentNode, Time::deltaTime());
    }
    Sensors();
    Drive();
    // The isBraking test keeps a bike standing at a stop node from starting a new halt every step.
    if (!isBraking && CurrentNode &&
        Vec3::Distance(transform()->position(), CurrentNode->position()) < 5.0f) {
        if (auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>()) {
            if (node->Stop) {
                isBraking = true;
                StartCoroutine(StopFor(5.0f, true));
            } else {
                HeadFor(node->RandomNext());
            }
        }
    }
}

void Bike_TrafficHandler::Sensors() {
    BrakeDistance = 5.0f;
    const std::array<Transform*, 3> sensors{FrontMiddleSensor, FrontLeftSensor, FrontRightSensor};
    if (lod_.far()) {
        // The same rays against the vehicles' boxes, all it heeds anyway; the nearest hit is the
        // gap it keeps.
        lod_.SenseAhead(*gameObject(), sensors, SensorLength,
                        [&](const Transform& sensor, const RaycastHit& hit) {
                            Hit = hit;
                            Sighted(sensor);
                        });
        return;
    }
    // Only vehicles count: with none near a ray there is nothing to ask the physics.
    if (!gameObject()->world().shared<SensedSolids>().MayMeet(*gameObject(), sensors,
                                                              SensorLength)) {
        return;
    }
    for (Transform* sensor : sensors) {
        // Hit is shared by the three rays, so each result is dealt with before the next cast
        // overwrites it.
        if (sensor && Physics::Raycast(sensor->position(), sensor->forward(), Hit, SensorLength)) {
            Sighted(*sensor);
        }
    }
}

void Bike_TrafficHandler::Sighted(const Transform& sensor) {
    if (!TrafficDriving::HitRootTagged(Hit, "TrafficVehicle") &&
        !TrafficDriving::HitRootTagged(Hit, "Player")) {
        return;
    }
    isSlowingDown = true;
    StartCoroutine(SlowDown(1.0f));
    // With the default lengths a vehicle 8 units ahead just slows the bike, while one 4 units
    // ahead also stops it. The isBraking test keeps a second stop from overlapping one already
    // running.
    if (Vec3::Distance(Hit.point, sensor.position()) < BrakeDistance && !isBraking) {
        isBraking = true;
        StartCoroutine(StopFor(1.0f, false));
    }
}

void Bike_TrafficHandler::Drive() {
    if (!Wheels[2]) {
        return;
    }
    // When far, CurrentSpeed still holds what Roll returned in the previous step, and the torque
    // choice below uses that.
    if (!lod_.far()) {
        CurrentSpeed = TrafficDriving::SpeedKmh(*Wheels[2]);
    }
    // At or above the speed cap the bike coasts; brakes are applied by StopFor alone.
    CurrentTorque = CurrentSpeed < MaxSpeed && !isBraking && !isSlowingDown ? MaxTorque : 0.0f;
    const float steer = CurrentNode ? TrafficDriving::SteerToward(
                                          *transform(), CurrentNode->position(), MaxSteerAngle)
                                    : 0.0f;
    RpcRemoteVehicleMove(CurrentTorque, steer);
    if (lod_.far()) {
        // Roll's result is turned from metres per second into km/h, so 10 becomes 36, the unit
        // SpeedKmh gives.
        CurrentSpeed = lod_.Roll(*body_, *CurrentNode, Wheels, Time::deltaTime()) * 3.6f;
    }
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

// Brakes with the lights on for `wait` seconds, then releases. nextNode is true for a stop node
// and false for a vehicle ahead, where the bike keeps its target.
Routine Bike_TrafficHandler::StopFor(float wait, bool nextNode) {
    CurrentBrakeTorque = MaxTorque;
    RpcRemoteStopVehicle(CurrentBrakeTorque, true);
    co_await WaitForSeconds{wait};
    // The target must change before isBraking clears; otherwise the next step would find the bike
    // still within 5 units of the stop node and halt it again.
    if (nextNode && CurrentNode) {
        if (auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>()) {
            HeadFor(node->RandomNext());
        }
    }
    isBraking = false;
    CurrentBrakeTorque = 0.0f;
    RpcRemoteStopVehicle(CurrentBrakeTorque, false);
}

}  // namespace kerbside
