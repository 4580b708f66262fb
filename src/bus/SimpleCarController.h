#pragma once

#include <random>
#include <string>
#include <vector>

#include "bus/DriveRules.h"
#include "platform/object/Behaviour.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {

class Animator;
class Camera;
class GameObject;
class Rigidbody;
class Transform;

// The player's bus: polls the level controller's pedals and steering every physics step and
// drives the rear wheels, steers the front ones, dips the nose, sets the engine sound; carries
// the doors, kneeling, lamps, station and hood cameras and passenger paths.
class SimpleCarController : public Behaviour {
public:
    static SimpleCarController* Instance;

    Transform* COM = nullptr;
    WheelCollider* WheelColl_FR = nullptr;
    WheelCollider* WheelColl_FL = nullptr;
    WheelCollider* WheelColl_BR = nullptr;
    WheelCollider* WheelColl_BL = nullptr;
    Transform* Wheel_FR = nullptr;
    Transform* Wheel_FL = nullptr;
    Transform* Wheel_BR = nullptr;
    Transform* Wheel_BL = nullptr;
    Rigidbody* r_body = nullptr;

    float MaxSteerAngle = 35.0f;
    float MotorForce = 2000.0f;
    float BrakeForce = 8000.0f;
    float TurnForce = 3.0f;
    float BackToNormalTurnForce = 4.0f;
    float Drag = 0.3f;
    std::vector<int> SpeedForGears{0, 12, 24, 36, 60};
    int gearNumber = 0;
    int MaxSpeed = 50;
    float CurrentSpeed = 0.0f;

    // The bus's number in the bus list, as the level setup resolved it from the saved choice;
    // the door states are named after it.
    int CarIndex = 0;

    // Fittings.
    Animator* doorAnimator = nullptr;
    GameObject* LeftLights = nullptr;
    GameObject* RightLights = nullptr;
    GameObject* HeadLights = nullptr;
    GameObject* BrakeLights = nullptr;
    GameObject* ReverseLights = nullptr;
    std::vector<Transform*> PickCams;
    int pickCamindex = 0;
    // Picks the station camera; tests seed it to see every camera come up.
    std::mt19937 pickCamRandom{std::random_device{}()};
    Camera* HoodCam = nullptr;
    // Each path is a parent whose children are the points from the door to a seat, in order.
    std::vector<Transform*> WaypointsForPassengers;

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The level's triggers and the crash rule (SimpleCarControllerLevel.cpp).
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerStay(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void FinishLevel();
    void Parking_FinishLevel();
    void FinishLevel_CheckPoint();
    void CheckPointReached();
    void Allow_CanCollide();
    void hidebanner();

    void CalculateSpeed();
    void GetInput();
    void Steer_By_PaddleControl();
    void Steer_By_SteeringWheel();
    void Steer_By_Tilt();
    void Steer();
    void UpdateWheelPoses();
    void UpdateWheelPose(WheelCollider* wheel, Transform* mesh);

    void OpenDoors();
    void CloseDoors();
    // The doors are open and the body frozen.
    bool doorsOpen() const { return doorsOpen_; }
    void BusSit();
    void BusSitInvoke();
    void ToggleLeftIndicator(bool on);
    void ToggleRightIndicator(bool on);
    void ToggleDoubleIndicator(bool on);
    void ToggleHeadLights(bool on);
    void TogglePickCam(bool on);
    void PauseAllSounds();
    void ResumeAllSounds();

    // Read-outs of the drive loop's own state.
    float horizontalInput() const { return m_horizontalInput; }
    float verticalInput() const { return m_verticalInput; }
    float steeringAngle() const { return m_steeringAngle; }
    float enginePitch() const { return pitch; }
    float engineVolume() const { return engineVolume_; }
    bool brakeSoundOn() const { return isBrakeSoundOn; }
    bool busSitting() const { return isBusSit; }
    float suspensionTarget() const { return WC_targetDistance; }
    float suspensionDamper() const { return WC_damper; }

private:
    Routine ShowInterstitialDelay();
    // The opening the three completions share; false when the level's outcome is already out.
    bool BeginCompletion();
    void PayCompletion(const char* levelKey, const char* unlockedKey, int coins, bool unlock,
                       bool footstepsOff, bool priorityAd);

    float AppliedDrag = 0.07f;
    float MaxMotorForce = 0.0f;
    float MaxTurnForce = 0.0f;
    float m_horizontalInput = 0.0f;
    float m_verticalInput = 0.0f;
    float m_steeringAngle = 0.0f;
    int x = 0;
    float pitch = 0.0f;
    float engineVolume_ = drive::kEngineCoastVolume;
    float WC_targetDistance = 0.0f;
    float WC_targetDistance2 = 0.0f;
    float WC_actualdamper = 0.0f;
    float WC_damper = 0.0f;
    JointSpring WC_suspensionSpring;
    bool isBrakeSoundOn = false;
    bool isBusSit = false;
    bool doorsOpen_ = false;
};

}  // namespace kerbside
