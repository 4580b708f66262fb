#include "bus/TestCarController.h"

#include "audio/AudioManager.h"
#include "bus/CameraCycle.h"
#include "bus/DriveInput.h"
#include "level/GamePlay.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace kerbside {

TestCarController* TestCarController::Instance = nullptr;

namespace {

void Show(Button* button, bool shown) {
    if (button) {
        button->gameObject()->SetActive(shown);
    }
}

}  // namespace

void TestCarController::Start() {
    Instance = this;
    BusController::Start();
}

void TestCarController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

// Desktop shortcuts for the two buttons that act once; the arrow keys are read by the drive
// loop.
void TestCarController::Update() {
    if (Input::GetKeyDown(KeyCode::C)) {
        ChangeCamera();
    }
    if (Input::GetKeyDown(KeyCode::R)) {
        ChangeDirection();
    }
}

// The Up key alone gives the per-gear pitch; the on-screen pedal keeps the speed-only one.
BusPedals TestCarController::ReadPedals() const {
    BusPedals p;
    p.accelerate = Accelerate;
    p.gearPitch = DriveInput::Current().up;
    p.brake = brake;
    p.left = left;
    p.right = right;
    p.direction = Direction;
    p.steering = BusPedals::Steering::Paddle;
    p.camIndex = camIndex;
    return p;
}

// A level controller's grace period holds here too; with none, as on the test drive, every
// hard knock is heard.
void TestCarController::OnCollisionEnter(const Collision& collision) {
    const GamePlay* level = GamePlay::instance;
    if (CurrentSpeed < 10.0f || IsGround(collision) || (level && !level->CanCollide)) {
        return;
    }
    if (AudioManager* audio = AudioManager::instance) {
        audio->Accident();
    }
}

void TestCarController::ToggleAccelerate(bool held) {
    Accelerate = held;
}

void TestCarController::ToggleBrake(bool held) {
    brake = held;
}

void TestCarController::ToggleLeft(bool held) {
    left = held;
}

void TestCarController::ToggleRight(bool held) {
    right = held;
}

void TestCarController::ChangeDirection() {
    Direction = -Direction;
    const bool reverse = Direction == -1;
    Show(Forward_button, !reverse);
    Show(Backward_button, reverse);
    if (AudioManager* audio = AudioManager::instance) {
        audio->ToggleReverseSound(reverse);
        audio->isReverseSoundOn = reverse;
    }
    if (ReverseLights) {
        ReverseLights->SetActive(reverse);
    }
}

void TestCarController::ChangeCamera() {
    GameObject* hood = HoodCam ? HoodCam->gameObject() : nullptr;
    camIndex = StepCameraCycle(camIndex, {MainCam, OrbitCam, hood});
}

}  // namespace kerbside
