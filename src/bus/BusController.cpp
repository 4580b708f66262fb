/*
 * Runs a player's bus: each fixed step turns pedal and device input into motor torque, brake
 * torque, steering angle, front suspension and engine sound. CalculateSpeed comes first because it
 * sets the speed, motor force and turning rate that GetInput then uses; GetInput leaves a steering
 * input for Steer, and the wheel meshes follow the colliders last. Doors, lowering the bus,
 * lights, the pick-up cameras and pausing sound are separate calls from outside that loop. Wheels,
 * body, lights and the audio manager may each be absent, and the code then skips the work that
 * needs them.
 */
#include "bus/BusController.h"

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "bus/CameraCycle.h"
#include "bus/DriveInput.h"
#include "bus/DriveRules.h"
#include "core/PlayerSettings.h"
#include "core/Random.h"
#include "platform/audio/AudioListener.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

// Looked up afresh on each call and null when there is no manager, so callers test the result
// before using it.
AudioManager* Audio() {
    return AudioManager::instance;
}

// The player's steering quickness as a factor of the normal.
float Sensitivity(int percent) {
    // Dividing as floats keeps the fraction: a setting of half kNormalSensitivity gives 0.5, and
    // one equal to it gives 1.
    return static_cast<float>(percent) / static_cast<float>(PlayerSettings::kNormalSensitivity);
}

// Braking acts on the rear pair alone, the same wheels that GetInput drives. The torque stays on a
// wheel until it is set again, so the branches of GetInput that don't brake must pass zero.
void SetRearBrakes(BusController& bus, float torque) {
    if (bus.WheelColl_BR) {
        bus.WheelColl_BR->brakeTorque = torque;
    }
    if (bus.WheelColl_BL) {
        bus.WheelColl_BL->brakeTorque = torque;
    }
}

void ShowObject(GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

}  // namespace

// The object hit and the object that holds the collider can differ; the tag on either one is
// enough.
bool BusController::IsGround(const Collision& collision) {
    return (collision.gameObject && collision.gameObject->CompareTag("Grounds")) ||
           (collision.collider && collision.collider->gameObject()->CompareTag("Grounds"));
}

// Records the tuned values before the first step changes them. TurnForce and MotorForce are
// recomputed from speed as the bus drives, so their starting values must be kept here as the
// maxima.
void BusController::Start() {
    MaxTurnForce = TurnForce;
    MaxMotorForce = MotorForce;
    if (WheelColl_FR) {
        WC_targetDistance = WheelColl_FR->suspensionSpring.targetPosition;
        WC_actualdamper = WheelColl_FR->suspensionSpring.damper;
        WC_damper = WC_actualdamper;
    }
    if (!GetComponent<AudioListener>()) {
        gameObject()->AddComponent<AudioListener>();
    }
    r_body = GetComponent<Rigidbody>();
    if (r_body && COM) {
        r_body->SetCenterOfMass(COM->localPosition());
    }
    // The drag while coasting, which GetInput applies when neither pedal is down. Setting it here
    // replaces any value given earlier.
    AppliedDrag = 0.07f;
    ResumeAllSounds();
    for (WheelCollider* wheel : {WheelColl_FL, WheelColl_BL, WheelColl_FR, WheelColl_BR}) {
        if (wheel) {
            wheel->ConfigureVehicleSubsteps(55.0f, 20, 30);
        }
    }
    // The resting position of the front springs. GetInput measures its offsets from this value and
    // leaves it unchanged, so they don't add up from step to step.
    if (WheelColl_FL) {
        WC_targetDistance2 = WheelColl_FL->suspensionSpring.targetPosition;
    }
}

void BusController::FixedUpdate() {
    CalculateSpeed();
    GetInput();
    Steer();
    UpdateWheelPoses();
}

// The drive loop places the wheel meshes before the physics step moves the body; placing them
// again after the frame's steps keeps them on the body when it is drawn.
void BusController::LateUpdate() {
    UpdateWheelPoses();
}

// Without the front left wheel there is no speed reading, so speed, gear, forces and engine sound
// all keep their last values.
void BusController::CalculateSpeed() {
    if (!WheelColl_FL) {
        return;
    }
    CurrentSpeed = drive::SpeedFromWheel(WheelColl_FL->radius, WheelColl_FL->rpm());
    AudioManager* audio = Audio();
    const float maxSpeed = static_cast<float>(MaxSpeed);
    if (audio && audio->EngineSound) {
        // Runs from 0.5 at rest to 2.5 at MaxSpeed; at half of MaxSpeed it is 0.5 + 2 * 0.5 = 1.5.
        // Outside the hood view the pitch worked out at the end of this method replaces it.
        audio->EngineSound->pitch = 0.5f + 2.0f * CurrentSpeed / maxSpeed;
    }
    // Steering slows with speed, by up to 2 at MaxSpeed: a MaxTurnForce of 5 becomes 4 at half
    // speed and 3 at full speed. It starts from the stored maximum so that the loss doesn't build
    // up.
    TurnForce = MaxTurnForce - 2.0f * CurrentSpeed / maxSpeed;
    if (audio && audio->Ambient) {
        audio->Ambient->volume = CurrentSpeed / maxSpeed;
    }

    const drive::GearChange change = drive::ShiftGear(CurrentSpeed, gearNumber, SpeedForGears);
    gearNumber = change.gear;
    if (change.shiftedUp && audio) {
        audio->PlayGearShift();
    }
    const int n = static_cast<int>(SpeedForGears.size());
    // Keeps the gear within the table: five gears allow 0 to 4. The inner max keeps the upper
    // bound from falling to -1 when the table is empty, which would make the clamp invalid.
    x = std::clamp(gearNumber, 0, std::max(n - 1, 0));
    MotorForce = drive::GearTorque(CurrentSpeed, MaxSpeed, MaxMotorForce, x, n);

    const BusPedals pedals = ReadPedals();
    const DriveDevices devices = DriveInput::Current();
    const bool braking = pedals.brake || devices.down;
    // The last volume is fed back in, so the load builds on its earlier value. Braking counts as
    // no load even with the accelerator down, matching the order of the branches in GetInput.
    engineVolume_ = drive::EngineLoadVolume(
        engineVolume_, !braking && (pedals.accelerate || devices.up), Time::deltaTime());
    pitch = pedals.gearPitch
                ? drive::AcceleratingPitch(CurrentSpeed, gearNumber, SpeedForGears, MaxSpeed)
                : drive::CruisingPitch(CurrentSpeed, MaxSpeed);
    if (audio) {
        // Only the engine loop for the current view gets the new pitch and volume.
        AudioSource* engine = pedals.camIndex == CameraViews::HoodIndex ? audio->EngineInternalSound
                                                                        : audio->EngineSound;
        if (engine) {
            engine->pitch = pitch;
            engine->volume = engineVolume_;
        }
    }
}

void BusController::GetInput() {
    const BusPedals pedals = ReadPedals();
    const DriveDevices devices = DriveInput::Current();
    AudioManager* audio = Audio();
    auto stopBrakeSound = [&] {
        if (isBrakeSoundOn) {
            if (audio) {
                audio->ToggleBrakeSound(false);
            }
            isBrakeSoundOn = false;
        }
    };

    // The brake is tested first, so it wins when both pedals are down.
    if (pedals.brake || devices.down) {
        // With a resting position of 0.5, braking above speed 1 asks for 0.7, accelerating for 0.3
        // and coasting for 0.5. Below that speed the springs go back to rest before the bus has
        // stopped.
        WC_targetDistance = CurrentSpeed > 1.0f ? WC_targetDistance2 + 0.2f : WC_targetDistance2;
        // The brake sound gives way to one pressure release as the bus slows below 5. Clearing the
        // flag stops the release from repeating on later steps, and a brake first pressed below 5
        // plays neither sound.
        if (CurrentSpeed < 5.0f) {
            if (isBrakeSoundOn) {
                if (audio) {
                    audio->ToggleBrakeSound(false);
                    audio->PlayPressureRelease();
                }
                isBrakeSoundOn = false;
            }
        } else if (!isBrakeSoundOn) {
            if (audio) {
                audio->ToggleBrakeSound(true);
            }
            isBrakeSoundOn = true;
        }
        SetRearBrakes(*this, BrakeForce);
        if (r_body) {
            r_body->drag = Drag;
        }
    } else if (pedals.accelerate || devices.up) {
        WC_targetDistance = WC_targetDistance2 - 0.2f;
        SetRearBrakes(*this, 0.0f);
        if (r_body) {
            r_body->drag = 0.0f;
        }
        stopBrakeSound();
        if (pedals.direction == -1) {
            m_verticalInput = -1.0f;
            // Reverse takes twice the full force in place of the gear's torque. CalculateSpeed has
            // already run in this step and sets MotorForce again in the next, so the doubling
            // never accumulates.
            MotorForce = 2.0f * MaxMotorForce;
        } else {
            m_verticalInput = 1.0f;
        }
    } else {
        WC_targetDistance = WC_targetDistance2;
        stopBrakeSound();
        if (r_body) {
            r_body->drag = AppliedDrag;
        }
        SetRearBrakes(*this, 0.0f);
        m_verticalInput = 0.0f;
    }

    switch (pedals.steering) {
        case BusPedals::Steering::Paddle:
            Steer_By_PaddleControl();
            break;
        case BusPedals::Steering::Wheel:
            Steer_By_SteeringWheel();
            break;
        default:
            Steer_By_Tilt();
            break;
    }

    if (WheelColl_FL && WheelColl_FR) {
        // Only the front pair moves here, both wheels sharing the front left spring's strength.
        // The spring is built whole because the assignment replaces all its fields at once.
        JointSpring spring;
        spring.spring = WheelColl_FL->suspensionSpring.spring;
        spring.damper = WC_damper;
        spring.targetPosition = WC_targetDistance;
        WC_suspensionSpring = spring;
        WheelColl_FL->suspensionSpring = spring;
        WheelColl_FR->suspensionSpring = spring;
    }
    const float torque = MotorForce * m_verticalInput;
    if (WheelColl_BR) {
        WheelColl_BR->motorTorque = torque;
    }
    if (WheelColl_BL) {
        WheelColl_BL->motorTorque = torque;
    }
}

void BusController::Steer_By_PaddleControl() {
    const BusPedals pedals = ReadPedals();
    const DriveDevices devices = DriveInput::Current();
    const bool left = pedals.left || devices.left;
    const bool right = pedals.right || devices.right;
    // Steps on from the previous input, so the wheels turn gradually. The player's sensitivity
    // scales the turning rate but not the rate of return to centre.
    m_horizontalInput = drive::PaddleStep(
        m_horizontalInput, left, right,
        TurnForce * Sensitivity(CurrentSettings().paddleSensitivity), BackToNormalTurnForce);
}

void BusController::Steer_By_SteeringWheel() {
    m_horizontalInput = drive::WheelInput(DriveInput::Current().wheelAngle);
}

void BusController::Steer_By_Tilt() {
    m_horizontalInput = drive::TiltInput(DriveInput::Current().tiltX,
                                         Sensitivity(CurrentSettings().tiltSensitivity));
}

void BusController::Steer() {
    // The input is a fraction of full lock: with a MaxSteerAngle of 30, an input of -0.5 gives
    // -15.
    m_steeringAngle = MaxSteerAngle * m_horizontalInput;
    if (WheelColl_FL) {
        WheelColl_FL->steerAngle = m_steeringAngle;
    }
    if (WheelColl_FR) {
        WheelColl_FR->steerAngle = m_steeringAngle;
    }
}

void BusController::UpdateWheelPoses() {
    UpdateWheelPose(WheelColl_FR, Wheel_FR);
    UpdateWheelPose(WheelColl_FL, Wheel_FL);
    UpdateWheelPose(WheelColl_BR, Wheel_BR);
    UpdateWheelPose(WheelColl_BL, Wheel_BL);
}

void BusController::UpdateWheelPose(WheelCollider* wheel, Transform* mesh) {
    if (!wheel || !mesh) {
        return;
    }
    Vector3 position;
    Quaternion rotation;
    wheel->GetWorldPose(position, rotation);
    mesh->SetPositionAndRotation(position, rotation);
}

void BusController::OpenDoors() {
    if (doorAnimator) {
        // Animation names count from 1 while CarIndex counts from 0, so index 0 plays "opendoor1".
        // CloseDoors follows the same numbering.
        doorAnimator->Play("opendoor" + std::to_string(CarIndex + 1));
    }
    if (r_body) {
        // A kinematic body isn't moved by forces, so the bus stays put until CloseDoors hands it
        // back to the physics.
        r_body->SetKinematic(true);
    }
    doorsOpen_ = true;
}

void BusController::CloseDoors() {
    if (doorAnimator) {
        doorAnimator->Play("closedoor" + std::to_string(CarIndex + 1));
    }
    if (AudioManager* audio = Audio()) {
        audio->ToggleFootSteps(false);
    }
    if (r_body) {
        r_body->SetKinematic(false);
    }
    doorsOpen_ = false;
}

// Each call reverses the direction. The damper is stiffened sevenfold before the first tick, and
// BusSitInvoke restores it on reaching the limit.
void BusController::BusSit() {
    isBusSit = !isBusSit;
    WC_damper = WC_actualdamper * 7.0f;
    InvokeRepeating(&BusController::BusSitInvoke, 0.0f, 0.1f);
}

// Moves the target 0.05 per tick towards 1 or back towards 0.5. The tick that finds the limit
// reached pins the value exactly, since repeated float steps can miss it slightly, then restores
// the damper and cancels the repeat.
void BusController::BusSitInvoke() {
    if (isBusSit) {
        if (WC_targetDistance < 1.0f) {
            WC_targetDistance += 0.05f;
        } else {
            WC_targetDistance = 1.0f;
            WC_damper = WC_actualdamper;
            CancelInvoke(&BusController::BusSitInvoke);
        }
    } else {
        if (WC_targetDistance > 0.5f) {
            WC_targetDistance -= 0.05f;
        } else {
            WC_targetDistance = 0.5f;
            WC_damper = WC_actualdamper;
            CancelInvoke(&BusController::BusSitInvoke);
        }
    }
    if (!WheelColl_BL) {
        return;
    }
    JointSpring spring;
    spring.spring = WheelColl_BL->suspensionSpring.spring;
    spring.damper = WC_damper;
    spring.targetPosition = WC_targetDistance;
    WC_suspensionSpring = spring;
    // All four wheels get the same spring, so the whole body moves level, unlike the front-only
    // change in GetInput.
    for (WheelCollider* wheel : {WheelColl_BL, WheelColl_BR, WheelColl_FL, WheelColl_FR}) {
        if (wheel) {
            wheel->suspensionSpring = spring;
        }
    }
}

void BusController::ToggleLeftIndicator(bool on) {
    ShowObject(LeftLights, on);
}

void BusController::ToggleRightIndicator(bool on) {
    ShowObject(RightLights, on);
}

void BusController::ToggleDoubleIndicator(bool on) {
    ShowObject(LeftLights, on);
    ShowObject(RightLights, on);
}

void BusController::ToggleHeadLights(bool on) {
    ShowObject(HeadLights, on);
}

// Remembers one camera index, so a call with true should be matched by one with false before the
// next pick.
void BusController::TogglePickCam(bool on) {
    if (on) {
        if (PickCams.empty()) {
            return;
        }
        // From the game's seeded generator: the camera decides which traffic runs in full, so
        // the pick must repeat from run to run.
        pickCamindex = Random::Range(0, static_cast<int>(PickCams.size()));
        PickCams[pickCamindex]->gameObject()->SetActive(true);
        return;
    }
    // The range check covers a call with no valid pick behind it, such as when the list is empty.
    if (pickCamindex >= 0 && pickCamindex < static_cast<int>(PickCams.size())) {
        PickCams[pickCamindex]->gameObject()->SetActive(false);
    }
}

void BusController::PauseAllSounds() {
    AudioManager* audio = Audio();
    if (!audio) {
        return;
    }
    // isBrakeSoundOn stays set while the sound is off, which lets ResumeAllSounds know to start it
    // again.
    if (isBrakeSoundOn) {
        audio->ToggleBrakeSound(false);
    }
    if (audio->isReverseSoundOn) {
        audio->ToggleReverseSound(false);
    }
    if (audio->isIndicatorSoundOn) {
        audio->ToggleIndicatorSound(false);
    }
    audio->ToggleHorn(false);
    audio->ToggleAmbient(false);
    audio->ToggleAmbientInternal(false);
    // Music plays while the bus sounds are paused; ResumeAllSounds turns it off again.
    audio->ToggleMusic(true);
}

// Also called from Start, where it sets off the first engine and ambience loops. The horn isn't
// brought back after a pause.
void BusController::ResumeAllSounds() {
    AudioManager* audio = Audio();
    if (!audio) {
        return;
    }
    if (isBrakeSoundOn) {
        audio->ToggleBrakeSound(true);
    }
    if (audio->isReverseSoundOn) {
        audio->ToggleReverseSound(true);
    }
    if (audio->isIndicatorSoundOn) {
        audio->ToggleIndicatorSound(true);
    }
    // The view is read at this moment, so a camera changed during the pause gets the matching pair
    // of loops.
    const bool interior = ReadPedals().camIndex == CameraViews::HoodIndex;
    if (interior) {
        audio->ToggleAmbientInternal(true);
        audio->EngineInternal(true);
    } else {
        audio->ToggleAmbient(true);
        audio->Engine(true);
    }
    audio->ToggleMusic(false);
}

}  // namespace kerbside
