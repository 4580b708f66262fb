#pragma once

#include <vector>

#include "bus/DriveRules.h"
#include "platform/object/Behaviour.h"
#include "platform/physics/WheelCollider.h"

namespace kerbside {

class Animator;
class Camera;
class Collision;
class GameObject;
class Rigidbody;
class Transform;

// What a bus controller's own controls hold in one physics step. The arrow keys are read by
// the drive loop itself and come on top of these.
struct BusPedals {
    enum class Steering { Paddle = 0, Wheel = 1, Tilt = 2 };

    bool accelerate = false;  // the on-screen pedal
    // The input that gives the per-gear engine pitch while held; otherwise the pitch follows
    // the speed alone.
    bool gearPitch = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    int direction = 1;
    Steering steering = Steering::Paddle;
    int camIndex = 0;  // CameraViews::HoodIndex while the interior view is in use
};

// The drive model and fittings both bus controllers share: the per-physics-step drive loop
// (speed and gears, pedals, steering, nose dip, engine sound, wheel meshes), the doors,
// kneeling, lamps, station and hood cameras, passenger paths and the looping sounds. Each
// controller says where its pedals come from.
class BusController : public Behaviour {
public:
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

    // The bus's number in the bus list, as the scene resolved it from the saved choice; the
    // door states are named after it.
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
    Camera* HoodCam = nullptr;
    // Each path is a parent whose children are the points from the door to a seat, in order.
    std::vector<Transform*> WaypointsForPassengers;

    // The set-up every bus does when it starts (after the controller took its instance).
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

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

protected:
    // The controller's pedals and paddles for this step.
    virtual BusPedals ReadPedals() const = 0;
    // A contact with a surface that never counts as a crash.
    static bool IsGround(const Collision& collision);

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
