#include "traffic/Vehicle_TrafficHandler.h"

#include <array>
#include <cmath>
#include <utility>

#include <spdlog/spdlog.h>

#include "level/GamePlay.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "signals/TrafficSignal.h"
#include "traffic/SensedSolids.h"
#include "traffic/TrafficDriving.h"
#include "traffic/TrafficPool.h"
#include "traffic/Traffic_Node.h"

namespace kerbside {

void Vehicle_TrafficHandler::HeadForSpawnNode() {
    auto* spawn = UsedSpawnPoint ? UsedSpawnPoint->GetComponent<Traffic_SpawnPoint>() : nullptr;
    CurrentNode = spawn ? spawn->FirstNode : nullptr;
    if (spawn) {
        lod_.StartLink(UsedSpawnPoint->transform()->position());
    }
}

void Vehicle_TrafficHandler::SwitchWheels(bool on) {
    for (WheelCollider* w : {WC_FL, WC_FR, WC_BL, WC_BR}) {
        if (w) {
            w->SetEnabled(on);
        }
    }
}

void Vehicle_TrafficHandler::Start() {
    if (!rBody) {
        rBody = GetComponent<Rigidbody>();
    }
    if (!enginesound) {
        enginesound = GetComponent<AudioSource>();
    }
    starthappened = true;
    lod_.traffic = GetComponent<TrafficBody>();
    HeadForSpawnNode();
    if (enginesound) {
        enginesound->volume = 1.0f;
        enginesound->pitch = 1.6f;
    }
    TorqueBySpeed_val = 1;
    CurrentBrakeTorque = 0;
    CurrentTorque = MaxTorque;
}

void Vehicle_TrafficHandler::OnEnable() {
    // A car is first enabled as it is made, on a spawn point of its own. Every later activation
    // puts it down where another car may stand, so each opens the safety window, also one by a
    // spawn gate before the car's start-up has run (a car the pool made and parked at once).
    if (!enabledBefore_) {
        enabledBefore_ = true;
        return;
    }
    HeadForSpawnNode();
    IsSignalOpen = true;
    lineVisits_.Forget();
    touched_.Forget();
    parkedLastStep_ = false;
    slice_.EveryFrame();
    // The window's end puts the car back on its wheels.
    lod_.OnWheels();
    if (rBody) {
        lod_.InWorld(*rBody);
        rBody->SetKinematic(true);
    }
    SwitchWheels(false);
    if (SafetyCollider) {
        SafetyCollider->gameObject()->SetActive(true);
    }
    if (bodyCollider) {
        bodyCollider->SetEnabled(false);
    }
    Invoke(&Vehicle_TrafficHandler::NoOneInSafetyCollider, 0.3f);
    settling_ = true;
}

void Vehicle_TrafficHandler::OnDisable() {
    CancelInvoke(&Vehicle_TrafficHandler::NoOneInSafetyCollider);
    settling_ = false;
}

void Vehicle_TrafficHandler::NoOneInSafetyCollider() {
    settling_ = false;
    if (rBody) {
        rBody->SetKinematic(false);
    }
    SwitchWheels(true);
    if (SafetyCollider) {
        SafetyCollider->gameObject()->SetActive(false);
    }
    if (bodyCollider) {
        bodyCollider->SetEnabled(true);
    }
    CurrentBrakeTorque = 0;
    CurrentTorque = MaxTorque;
    lod_.OnWheels();
}

void Vehicle_TrafficHandler::DisableThisCar() {
    gameObject()->SetActive(false);
    if (inPool && TrafficPool::Instance) {
        TrafficPool::Instance->AvailableCars.push_back(IndexInPool);
    }
}

void Vehicle_TrafficHandler::Sighted(const Transform& sensor) {
    const GameObject* owner = Hit.collider->gameObject();
    if (owner->CompareTag("TrafficVehicle") || owner->CompareTag("PlayerFollow")) {
        if (Vec3::Distance(Hit.point, sensor.position()) > 7.0f) {
            CurrentTorque = MaxTorque / 2;
            CurrentBrakeTorque = MaxBrakeTorque / 10;
        } else {
            CurrentTorque = 0;
            CurrentBrakeTorque = 2 * MaxBrakeTorque;
        }
    } else {
        CurrentTorque = MaxTorque;
        CurrentBrakeTorque = 0;
    }
}

void Vehicle_TrafficHandler::CheckRayCastForDetection() {
    const std::array<Transform*, 3> sensors{F_MidSensor, F_LeftSensor, F_RightSensor};
    // Whatever else a ray meets first leaves the road clear, as meeting nothing does.
    if (gameObject()->world().shared<SensedSolids>().MayMeet(*gameObject(), sensors,
                                                             SensorLength)) {
        for (Transform* sensor : sensors) {
            if (sensor &&
                Physics::Raycast(sensor->position(), sensor->forward(), Hit, SensorLength)) {
                Sighted(*sensor);
                return;
            }
        }
    }
    CurrentTorque = MaxTorque;
    CurrentBrakeTorque = 0;
}

// The same three rays in the same order, against the vehicles about the car only; every ray is
// cast, so the car never moves into a vehicle that a later ray sees nearer.
void Vehicle_TrafficHandler::SenseFromBodies() {
    const std::array<Transform*, 3> sensors{F_MidSensor, F_LeftSensor, F_RightSensor};
    bool decided = false;
    lod_.SenseAhead(*gameObject(), sensors, SensorLength,
                    [&](const Transform& sensor, const RaycastHit& hit) {
                        if (!decided) {
                            Hit = hit;
                            Sighted(sensor);
                            decided = true;
                        }
                    });
    if (!decided) {
        CurrentTorque = MaxTorque;
        CurrentBrakeTorque = 0;
    }
}

void Vehicle_TrafficHandler::Move() {
    if (!WC_BL || !WC_BR || !WC_FL || !WC_FR) {
        return;
    }
    CurrentSpeed = WC_BL->radius * 2.0f * Mathf::PI * WC_BL->rpm() * 60.0f / 1000.0f;
    TorqueBySpeed_val = CurrentSpeed < static_cast<float>(MaxSpeed) ? 1 : 0;
    const float motor = static_cast<float>(TorqueBySpeed_val * TorqueBySignal_val * CurrentTorque);
    const float brake = static_cast<float>(CurrentBrakeTorque + BrakeBySignal_val);
    for (WheelCollider* w : {WC_BL, WC_BR}) {
        w->motorTorque = motor;
        w->brakeTorque = brake;
    }
    if (CurrentNode) {
        relativeVector = transform()->InverseTransformPoint(CurrentNode->position());
        const float length = glm::length(relativeVector);
        SteerInput =
            length > 0.0f ? relativeVector.x / length * static_cast<float>(MaxSteerAngle) : 0.0f;
    }
    WC_FL->steerAngle = SteerInput;
    WC_FR->steerAngle = SteerInput;
}

// The wheels' torques as forces on the road: the car speeds up, brakes and stops by them as on
// its wheels.
void Vehicle_TrafficHandler::MoveAlongLane(float dt) {
    TorqueBySpeed_val = CurrentSpeed < static_cast<float>(MaxSpeed) ? 1 : 0;
    const float radius = std::max(WC_BL->radius, 0.05f);
    const float drive =
        2.0f * static_cast<float>(TorqueBySpeed_val * TorqueBySignal_val * CurrentTorque) / radius;
    const float brake = 2.0f * static_cast<float>(CurrentBrakeTorque + BrakeBySignal_val) / radius;
    SteerInput = 0.0f;
    CurrentSpeed = lod_.Advance(*transform(), *CurrentNode, drive, brake, rBody->mass(), dt) * 3.6f;
}

void Vehicle_TrafficHandler::ChooseDetail(float dt) {
    if (!rBody || !WC_BL || !CurrentNode) {
        return;
    }
    const std::array<WheelCollider*, 4> wheels{WC_FL, WC_FR, WC_BL, WC_BR};
    if (lod_.Settle(*rBody, wheels, *CurrentNode, dt) == FarDrive::Switch::Return) {
        Move();
    }
}

int Vehicle_TrafficHandler::SliceFrames() const {
    return lod_.parked() && !settling_
               ? TrafficLod::SliceFrames(transform()->position(), CurrentSpeed / 3.6f,
                                         Time::fixedDeltaTime())
               : 1;
}

void Vehicle_TrafficHandler::DistanceFromPlayer() {
    if (enginesound) {
        enginesound->volume = GamePlay::instance && GamePlay::instance->camIndex == 2 ? 0.3f : 1.0f;
    }
}

// Out of the physics world a far car meets its stop lines by their boxes, and hears of them in
// the step the physics would have told it. A far car in the world keeps what its boxes touch too:
// on the step it leaves the world the physics tells it nothing, and on the step it comes back
// the physics finds its pairs anew and reports them as entered, not stayed in.
void Vehicle_TrafficHandler::FixedUpdate() {
    const bool parked = lod_.parked();
    const bool wasParked = std::exchange(parkedLastStep_, parked);
    if (!lod_.far() && !wasParked) {
        lineVisits_.Forget();
        return;
    }
    const std::array<const BoxCollider*, 2> boxes{bodyCollider, signalProbe};
    StopLines::Touches now, staying;
    const int count =
        touched_.Find(gameObject()->world().shared<StopLines>(), *transform(), boxes, now);
    const int stays = lineVisits_.Staying(now, count, staying);
    if (!parked && !wasParked) {
        return;
    }
    for (int i = 0; i < stays; ++i) {
        OnTriggerStay(staying[i].line);
    }
}

void Vehicle_TrafficHandler::Update() {
    float dt = 0.0f;
    // Pool indexes spread the sliced cars over the frames.
    const unsigned phase =
        static_cast<unsigned>(Time::frameCount()) + static_cast<unsigned>(IndexInPool);
    if (slice_.Due(*transform(), phase, Time::deltaTime(), Time::fixedDeltaTime(), dt)) {
        Drive(dt);
        slice_.Ran(*transform(), SliceFrames());
    }
    DistanceFromPlayer();
}

void Vehicle_TrafficHandler::Drive(float dt) {
    if (lod_.far()) {
        SenseFromBodies();
    } else {
        CheckRayCastForDetection();
    }
    if (IsSignalOpen) {
        TorqueBySignal_val = 1;
        BrakeBySignal_val = 0;
    } else {
        TorqueBySignal_val = 0;
        BrakeBySignal_val = 10 * MaxBrakeTorque;
    }
    if (lod_.far()) {
        MoveAlongLane(dt);
    } else {
        Move();
    }
    if (CurrentNode && Vec3::Distance(transform()->position(), CurrentNode->position()) < 1.0f) {
        if (auto* node = CurrentNode->gameObject()->GetComponent<Traffic_Node>()) {
            lod_.StartLink(CurrentNode->position());
            CurrentNode = node->RandomNext();
        }
    }
    TrafficDriving::Righting(*transform(), resetTime, dt);
    // Last, so the frame's motion is done either way and the next step carries it on.
    if (!settling_) {
        ChooseDetail(dt);
    }
}

void Vehicle_TrafficHandler::OnTriggerStay(Collider* other) {
    GameObject* line = other->gameObject();
    if (!line->CompareTag("SignalEnemy") ||
        glm::dot(transform()->forward(), line->transform()->up()) >= 0.0f) {
        return;
    }
    if (auto* signal = line->GetComponent<TrafficSignal>()) {
        IsSignalOpen = !signal->IsRed;
    }
}

void AISafetyCollider::OnTriggerEnter(Collider* other) {
    if (parent && other->gameObject()->CompareTag("TrafficVehicle")) {
        parent->DisableThisCar();
        spdlog::info("I have detected a car in my way");
    }
}

void Traffic_WheelMovement::LateUpdate() {
    // A wheel nobody sees keeps its last pose: posed as it comes into view, before the frame is
    // drawn.
    if (!TargetCollider || !TargetCollider->enabled()) {
        return;
    }
    const Camera* camera = Camera::current();
    if (!camera || TrafficLod::InSight(*camera, TargetCollider->transform()->position(), 2.0f,
                                       camera->aspect())) {
        TargetCollider->GetWorldPose(WheelPos, WheelRot);
        transform()->SetPositionAndRotation(WheelPos, WheelRot);
    }
}

}  // namespace kerbside
